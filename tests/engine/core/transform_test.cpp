/*
 * Pins down the geometry and hierarchy rules of transforms, and how handles to engine objects
 * behave once their target is gone. Tests create named objects through the fixture, pose or parent
 * them, and compare the world-space results with values worked out by hand. The axes in use are +z
 * forward, +y up and +x right, and a positive turn about y goes from +z towards +x. The last test
 * covers handles that were never set and handles whose object was destroyed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/engine_test.h"

using engine::GameObject;
using engine::Handle;
using engine::Quaternion;
using engine::Vector3;
using testsupport::EngineTest;

namespace {

// Bounds the length of the difference, so the 1e-4 tolerance covers the three components together.
// On failure it prints the actual vector a.
void expectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR((a - b).magnitude(), 0.0f, 1e-4f) << a.x << "," << a.y << "," << a.z;
}

class TransformTest : public EngineTest {
  protected:
    GameObject& make(const std::string& name) { return engine().createObject(name); }
};

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    auto& t = make("t").transform();
    // Angles are folded into one turn when read back: -10 becomes 350 and 370 becomes 10.
    t.setEulerAngles({-10, 370, 0});
    expectNear(t.eulerAngles(), {350, 10, 0});
    t.setLocalRotation(Quaternion::euler(0, 90, 0));
    // A 90 degree turn about y has the quaternion part y = sin(45 degrees) = 0.70711, and it
    // carries forward from +z to +x.
    EXPECT_NEAR(t.localRotation().y, 0.70711f, 1e-4f);
    expectNear(t.forward(), {1, 0, 0});
}

TEST_F(TransformTest, MovesAndTurnsInOwnOrWorldAxes) {
    // Each case starts from an object at the origin turned 90 degrees right (forward +x).
    const struct {
        // Serves both as the trace text and as the name of the object made for the case.
        const char* what;
        std::function<void(engine::Transform&)> act;
        Vector3 position, forward, up;
    } cases[] = {
        {"translate self",
         [](auto& t) {
             // Its own +z points along world +x after the starting turn, so one step forward ends
             // at (1, 0, 0).
             t.translate({0, 0, 1});
         },
         {1, 0, 0},
         {1, 0, 0},
         {0, 1, 0}},
        {"translate world",
         [](auto& t) {
             t.translate({0, 0, 1}, engine::Space::World);
         },
         {0, 0, 1},
         {1, 0, 0},
         {0, 1, 0}},
        // A positive pitch about its own right axis looks down.
        {"rotate self",
         [](auto& t) {
             // Forward swings from +x to straight down, and up tips over to +x, where forward used
             // to point.
             t.rotate({90, 0, 0});
         },
         {0, 0, 0},
         {0, -1, 0},
         {1, 0, 0}},
        {"rotate world",
         [](auto& t) {
             // Forward lies along the world x axis and so does not move; only up turns, from +y to
             // +z.
             t.rotate({90, 0, 0}, engine::Space::World);
         },
         {0, 0, 0},
         {1, 0, 0},
         {0, 0, 1}},
        {"rotate axis self",
         [](auto& t) { t.rotate(Vector3::up(), -90.0f); },
         {0, 0, 0},
         {0, 0, 1},
         {0, 1, 0}},
        {"rotate around",
         [](auto& t) {
             // The offset from the pivot is (0, 0, 5). Turned 90 degrees it becomes (5, 0, 0),
             // which added back to the pivot gives (5, 0, -5). The object turns as well, so
             // forward goes from +x to -z.
             t.rotateAround({0, 0, -5}, Vector3::up(), 90.0f);
         },
         {5, 0, -5},
         {0, 0, -1},
         {0, 1, 0}},
        {"look at",
         [](auto& t) {
             // The offset (3, 0, 4) has length 5, which gives the unit forward (0.6, 0, 0.8).
             t.lookAt({3, 0, 4});
         },
         {0, 0, 0},
         {0.6f, 0, 0.8f},
         {0, 1, 0}},
        {"look behind",
         [](auto& t) {
             // This forward is exactly opposite to the unrotated +z; up must still come out as +y.
             t.lookAt({0, 0, -10});
         },
         {0, 0, 0},
         {0, 0, -1},
         {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& t = make(c.what).transform();
        t.setRotation(Quaternion::euler(0, 90, 0));
        c.act(t);
        expectNear(t.position(), c.position);
        expectNear(t.forward(), c.forward);
        expectNear(t.up(), c.up);
        // Ties the third axis to the other two in this order: up x forward is right, so at the
        // starting pose (0, 1, 0) x (1, 0, 0) = (0, 0, -1). Swapping the operands would flip the
        // sign.
        expectNear(t.right(), Vector3::cross(c.up, c.forward));
    }
}

TEST_F(TransformTest, PointsDirectionsAndVectorsThroughAScaledTurnedParent) {
    auto& parent = make("parent").transform();
    parent.setPosition({10, 0, 0});
    parent.setRotation(Quaternion::euler(0, 90, 0));  // (x, y, z) -> (z, y, -x)
    parent.setLocalScale({2, 2, 2});
    auto& child = make("child").transform();
    child.setParent(&parent, false);
    child.setLocalPosition({0, 0, 1});

    // The parent scales, then turns, then moves: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then
    // (12, 0, 0).
    expectNear(child.position(), {12, 0, 0});
    expectNear(child.worldScale(), {2, 2, 2});
    expectNear(child.pointToWorld({1, 0, 0}), {12, 0, -2});
    expectNear(child.directionToWorld({1, 0, 0}), {0, 0, -1});  // turned only
    expectNear(child.vectorToWorld({1, 0, 0}), {0, 0, -2});     // turned and scaled
    // Going to world space and back must return the input for points, directions and vectors
    // alike, so each pair of calls has to undo the same turn, scale and offset.
    for (const Vector3 p : {Vector3(1, 2, 3), Vector3(-4, 0, 0.5f)}) {
        expectNear(child.pointToLocal(child.pointToWorld(p)), p);
        expectNear(child.directionToLocal(child.directionToWorld(p)), p);
        expectNear(child.vectorToLocal(child.vectorToWorld(p)), p);
    }
    EXPECT_EQ(&child.root(), &parent);
    EXPECT_TRUE(child.isChildOf(parent));
    EXPECT_FALSE(parent.isChildOf(child));
}

TEST_F(TransformTest, ParentingKeepsWorldPoseOrTheLocalValues) {
    auto& parent = make("parent").transform();
    parent.setPosition({10, 0, 0});
    parent.setRotation(Quaternion::euler(0, 90, 0));
    auto& kept = make("kept").transform();
    kept.setPosition({0, 0, 3});
    // By default the world pose is kept, so the local values change to make up for the parent's
    // offset and turn.
    kept.setParent(&parent);
    expectNear(kept.position(), {0, 0, 3});
    auto& reset = make("reset").transform();
    reset.setPosition({5, 5, 5});
    // With false the local values are kept instead. The local position set next is read in the
    // parent's turned space: (0, 0, 3) becomes (3, 0, 0), plus 10 in x.
    reset.setParent(&parent, false);
    reset.setLocalPosition({0, 0, 3});
    expectNear(reset.position(), {13, 0, 0});
    EXPECT_EQ(parent.child(0).gameObject().name(), "kept");
    EXPECT_EQ(parent.child(1).gameObject().name(), "reset");  // new children go last
    expectNear(parent.pointToLocal(parent.pointToWorld({1, 2, 3})), {1, 2, 3});
    expectNear(parent.directionToWorld({0, 0, 1}), {1, 0, 0});
    EXPECT_THROW(parent.child(2), engine::IndexOutOfRangeError);
    // Detaching keeps the world pose too, and the remaining child moves up to index 0.
    kept.setParent(nullptr);
    expectNear(kept.position(), {0, 0, 3});
    EXPECT_EQ(parent.child(0).gameObject().name(), "reset");
}

TEST_F(TransformTest, ChildrenByNameAndPathAndCycleRefusal) {
    auto& a = make("a").transform();
    auto& b = make("b").transform();
    auto& c = make("c").transform();
    b.setParent(&a);
    c.setParent(&b);
    EXPECT_EQ(a.findChild("b"), &b);
    EXPECT_EQ(a.findChild("b/c"), &c);
    EXPECT_EQ(a.findChild("c"), nullptr);  // direct children only
    EXPECT_EQ(&c.root(), &a);
    EXPECT_TRUE(c.isChildOf(a));
    // c is a descendant of a, so this would close a loop. The call is refused without throwing,
    // and the hierarchy stays as it was.
    a.setParent(&c);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(engine().findPath("a/b/c")->name(), "c");
}

TEST_F(TransformTest, HandlesAreEmptyLiveOrDeadAndThrowNamingTheType) {
    Handle<GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    try {
        (void)empty->name();
        // Reached only if using the empty handle did not throw.
        FAIL();
    } catch (const engine::NullReferenceError& e) {
        EXPECT_EQ(e.targetType(), "GameObject");
    }
    GameObject& object = make("o");
    Handle<engine::Transform> transform = handleOf(object.transform());
    Handle<GameObject> live = handleOf(object);
    EXPECT_TRUE(live);
    engine().destroy(live);
    // The destruction is checked after a frame has run. The handle to the transform dies with its
    // object.
    frame();
    EXPECT_TRUE(live == nullptr);
    EXPECT_TRUE(transform.isDead());
    EXPECT_EQ(transform.get(), nullptr);
    // A dead handle throws a different error from an empty one, although both compare equal to
    // nullptr and to each other.
    EXPECT_THROW(transform->position(), engine::MissingReferenceError);
    EXPECT_TRUE(live == empty);
}

}  // namespace
