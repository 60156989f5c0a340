#include <gtest/gtest.h>

#include "tests/support/engine_test.h"

using engine::GameObject;
using engine::Handle;
using engine::Quaternion;
using engine::Vector3;
using testsupport::EngineTest;

namespace {

void expectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR((a - b).magnitude(), 0.0f, 1e-4f) << a.x << "," << a.y << "," << a.z;
}

class TransformTest : public EngineTest {
  protected:
    GameObject& make(const std::string& name) { return engine().createObject(name); }
};

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    auto& t = make("t").transform();
    t.setEulerAngles({-10, 370, 0});
    expectNear(t.eulerAngles(), {350, 10, 0});
    t.setLocalRotation(Quaternion::euler(0, 90, 0));
    EXPECT_NEAR(t.localRotation().y, 0.70711f, 1e-4f);
    expectNear(t.forward(), {1, 0, 0});
}

TEST_F(TransformTest, ParentingKeepsWorldPoseOrTheLocalValues) {
    auto& parent = make("parent").transform();
    parent.setPosition({10, 0, 0});
    parent.setRotation(Quaternion::euler(0, 90, 0));
    auto& kept = make("kept").transform();
    kept.setPosition({0, 0, 3});
    kept.setParent(&parent);
    expectNear(kept.position(), {0, 0, 3});
    auto& reset = make("reset").transform();
    reset.setPosition({5, 5, 5});
    reset.setParent(&parent, false);
    reset.setLocalPosition({0, 0, 3});
    expectNear(reset.position(), {13, 0, 0});
    EXPECT_EQ(parent.child(0).gameObject().name(), "kept");
    EXPECT_EQ(parent.child(1).gameObject().name(), "reset");  // new children go last
    expectNear(parent.pointToLocal(parent.pointToWorld({1, 2, 3})), {1, 2, 3});
    expectNear(parent.directionToWorld({0, 0, 1}), {1, 0, 0});
    EXPECT_THROW(parent.child(2), engine::IndexOutOfRangeError);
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
        FAIL();
    } catch (const engine::NullReferenceError& e) {
        EXPECT_EQ(e.targetType(), "GameObject");
    }
    GameObject& object = make("o");
    Handle<engine::Transform> transform = handleOf(object.transform());
    Handle<GameObject> live = handleOf(object);
    EXPECT_TRUE(live);
    engine().destroy(live);
    frame();
    EXPECT_TRUE(live == nullptr);
    EXPECT_TRUE(transform.isDead());
    EXPECT_EQ(transform.get(), nullptr);
    EXPECT_THROW(transform->position(), engine::MissingReferenceError);
    EXPECT_TRUE(live == empty);
}

}  // namespace
