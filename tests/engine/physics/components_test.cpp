/*
 * Runs the physics components inside a real engine and checks that simulated bodies and game
 * objects stay in agreement. The fixture builds an Engine with the physics types registered; tests
 * place objects, advance time with frames(), then compare transforms with the bodies behind the
 * components. Writes go both ways: a step moves the object, and a transform write moves the body.
 * Collisions, triggers, wheels and joints are checked through the same loop, with HitCounter
 * recording what listeners hear. Physics advances in 0.02 s steps inside 1/60 s frames, so a
 * change may need two frames before a step sees it.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider_component.h"

namespace engine::physics {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts events for the object it sits on. The totals are never reset, so a test that runs in
// stages must expect running totals, such as a second enter giving 2. The velocity is overwritten
// by each collision, so it describes the latest one only.
struct HitCounter : Component, CollisionListener, TriggerListener {
    int collisions = 0;
    int enters = 0;
    int exits = 0;
    Vector3 lastRelativeVelocity;
    void OnCollisionEnter(const CollisionData& c) override {
        ++collisions;
        lastRelativeVelocity = c.relativeVelocity;
    }
    void OnTriggerEnter(ColliderComponent&) override { ++enters; }
    void OnTriggerExit(ColliderComponent&) override { ++exits; }
};

class PhysicsComponentsTest : public ::testing::Test {
  protected:
    PhysicsComponentsTest() : engine_(config()) {}

    // Static because it runs while engine_ is still being constructed from its result, before the
    // fixture is complete.
    static EngineConfig config() {
        EngineConfig c;
        c.registrations.push_back(&RegisterPhysicsComponents);
        return c;
    }

    // One frame is shorter than a physics step, so frames(1) may contain no step at all. Two
    // frames cover 0.033 s and so hold at least one.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.runFrame(kFrame);
        }
    }

    // The box is 2 high and centred at y -1, which puts its top face at y 0. The expected heights
    // in the tests are measured from there. The fields change after the component is added, so
    // refreshShape follows the last of them.
    GameObject& ground() {
        GameObject& g = engine_.createObject("Ground");
        auto& box = g.AddComponent<BoxCollider>();
        box.center = {0, -1, 0};
        box.size = {200, 2, 200};
        box.refreshShape();
        return g;
    }

    // The box keeps its default size. Lying on the ground, the crate has its centre at y 0.5, the
    // resting height the tests look for.
    GameObject& crate(const Vector3& at) {
        GameObject& c = engine_.createObject("Crate");
        c.transform().setPosition(at);
        c.AddComponent<Rigidbody>();
        c.AddComponent<BoxCollider>();
        return c;
    }

    Engine engine_;
};

TEST_F(PhysicsComponentsTest, BodyFallsOntoTheGroundAndMovesItsObject) {
    ground();
    GameObject& c = crate({0, 3, 0});
    // Two seconds, against roughly 0.7 s needed to fall the 2.5 m from y 3 to y 0.5, so the crate
    // has time to settle.
    frames(120);
    EXPECT_NEAR(c.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(c.component<Rigidbody>()->body().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsComponentsTest, TransformWritesTeleportTheBody) {
    ground();
    // The holder starts at the origin, so the crate's local and world positions agree until the
    // holder itself is moved.
    GameObject& holder = engine_.createObject("Holder");
    GameObject& c = crate({0, 0.5f, 0});
    c.transform().setParent(&holder.transform());
    frames(10);
    c.transform().setPosition({5, 0.5f, 0});
    frames(1);
    EXPECT_NEAR(c.component<Rigidbody>()->body().position().x, 5.0f, 0.01f);
    // Moving an ancestor moves the body too.
    holder.transform().setPosition({0, 0, 10});
    frames(1);
    EXPECT_NEAR(c.component<Rigidbody>()->body().position().z, 10.0f, 0.01f);
    // The x written earlier must survive the holder's move: neither the body's own pose nor the
    // new parent position may undo it.
    EXPECT_NEAR(c.transform().position().x, 5.0f, 0.01f);
}

TEST_F(PhysicsComponentsTest, KinematicBodyMovedThroughThePhysicsMovesItsObject) {
    GameObject& turner = engine_.createObject("Turner");
    auto& rb = turner.AddComponent<Rigidbody>();
    // A kinematic body is not driven by gravity or contacts, so any change in its pose comes from
    // the moves requested below.
    rb.body().setKinematic(true);
    turner.AddComponent<BoxCollider>();
    frames(2);
    rb.body().moveRotation(Quaternion::euler(0, 0, 30));
    rb.body().movePosition({1, 2, 3});
    // The moves are targets for a step to carry out, so the run has to be long enough to hold one.
    // The resulting pose must then reach the transform.
    frames(2);
    EXPECT_TRUE(approximately(turner.transform().position(), Vector3{1, 2, 3}, 1e-4f));
    EXPECT_NEAR(Quaternion::angle(turner.transform().rotation(), Quaternion::euler(0, 0, 30)), 0.0f,
                0.1f);
    // A later transform write still teleports it.
    turner.transform().setPosition({5, 0, 0});
    frames(2);
    EXPECT_TRUE(approximately(rb.body().position(), Vector3{5, 0, 0}, 1e-4f));
}

TEST_F(PhysicsComponentsTest, CollisionAndTriggerEventsReachTheListeners) {
    GameObject& g = ground();
    auto& groundCounter = g.AddComponent<HitCounter>();
    GameObject& c = crate({0, 2, 0});
    auto& crateCounter = c.AddComponent<HitCounter>();
    GameObject& zone = engine_.createObject("Zone");
    auto& zoneBox = zone.AddComponent<BoxCollider>();
    zoneBox.isTrigger = true;
    // Centred on the origin, the zone reaches up to y 2, while the crate's underside starts at y
    // 1.5. The crate is therefore inside from the start and stays inside when it lands.
    zoneBox.size = {4, 4, 4};
    auto& zoneCounter = zone.AddComponent<HitCounter>();
    frames(1);
    zoneBox.refreshShape();
    frames(120);
    // The crate goes on resting for the remainder of the two seconds, so a count of one also shows
    // that a lasting contact is not reported again.
    EXPECT_EQ(crateCounter.collisions, 1);
    // The still ground minus the falling crate: pointing up.
    EXPECT_GT(crateCounter.lastRelativeVelocity.y, 1.0f);
    // The ground hears the crate land, with the crate's downward velocity.
    EXPECT_EQ(groundCounter.collisions, 1);
    // A fall of 1.5 m ends at about 5.4 m/s, well clear of the limit of 1. The sign flips between
    // the two listeners because each sees the other's velocity minus its own.
    EXPECT_LT(groundCounter.lastRelativeVelocity.y, -1.0f);
    // The ground overlaps the zone as well, but neither of them has a body, and the count of one
    // shows that this pair raises no enter.
    EXPECT_EQ(zoneCounter.enters, 1);
    EXPECT_EQ(crateCounter.enters, 1);
    // At x 20 the crate is far outside the zone, which ends at x 2, yet still above the ground,
    // which reaches x 100.
    c.transform().setPosition({20, 0.5f, 0});
    frames(3);
    EXPECT_EQ(zoneCounter.exits, 1);
    EXPECT_EQ(crateCounter.exits, 1);
}

TEST_F(PhysicsComponentsTest, TriggerAppearingOverARestingBodyEntersAtTheNextStep) {
    ground();
    GameObject& c = crate({0, 0.5f, 0});
    auto& crateCounter = c.AddComponent<HitCounter>();
    frames(60);
    GameObject& zone = engine_.createObject("Zone");
    auto& zoneBox = zone.AddComponent<BoxCollider>();
    zoneBox.isTrigger = true;
    zoneBox.size = {3, 3, 3};
    zoneBox.refreshShape();
    auto& zoneCounter = zone.AddComponent<HitCounter>();
    // 0.02 s steps in 1/60 s frames: the second frame holds the first step after the zone came.
    frames(2);
    EXPECT_EQ(zoneCounter.enters, 1);
    EXPECT_EQ(crateCounter.enters, 1);
    // Half a second more of overlap must neither repeat the enter nor raise an exit.
    frames(30);
    EXPECT_EQ(zoneCounter.enters, 1);
    EXPECT_EQ(zoneCounter.exits, 0);
}

TEST_F(PhysicsComponentsTest, TriggerEventsReachDisabledListenersButNotDeactivatedObjects) {
    ground();
    GameObject& zone = engine_.createObject("Zone");
    auto& zoneBox = zone.AddComponent<BoxCollider>();
    zoneBox.isTrigger = true;
    zoneBox.size = {3, 3, 3};
    zoneBox.refreshShape();
    auto& zoneCounter = zone.AddComponent<HitCounter>();
    // Disabling the listener component does not silence it: the enter counts below include this
    // one. Only deactivating the whole object does.
    zoneCounter.setEnabled(false);
    // The crate's body on the parent, its collider on a child: both objects hear the trigger.
    GameObject& c = engine_.createObject("Crate");
    c.transform().setPosition({0, 0.5f, 0});
    c.AddComponent<Rigidbody>();
    auto& bodyCounter = c.AddComponent<HitCounter>();
    GameObject& part = engine_.createObject("Part");
    part.transform().setParent(&c.transform(), false);
    part.AddComponent<BoxCollider>();
    auto& partCounter = part.AddComponent<HitCounter>();
    frames(30);
    EXPECT_EQ(zoneCounter.enters, 1);
    EXPECT_EQ(bodyCounter.enters, 1);
    EXPECT_EQ(partCounter.enters, 1);
    // Leaving by deactivation raises no exit, on either side.
    c.SetActive(false);
    frames(30);
    EXPECT_EQ(zoneCounter.exits, 0);
    EXPECT_EQ(bodyCounter.exits, 0);
    // Back inside: a fresh enter. Then the trigger goes away: still no exit.
    c.SetActive(true);
    frames(30);
    // The second enter shows that the overlap was forgotten when the crate went away, although no
    // exit was reported for it.
    EXPECT_EQ(zoneCounter.enters, 2);
    EXPECT_EQ(bodyCounter.enters, 2);
    zone.SetActive(false);
    frames(30);
    EXPECT_EQ(bodyCounter.exits, 0);
    EXPECT_EQ(partCounter.exits, 0);
}

TEST_F(PhysicsComponentsTest, OtherBodiesComingAndGoingLeaveRestingContactsAlone) {
    ground();
    GameObject& c = crate({0, 1, 0});
    auto& counter = c.AddComponent<HitCounter>();
    frames(60);
    ASSERT_EQ(counter.collisions, 1);
    // Ten units away, this crate shares only the ground with the first one. Adding and later
    // removing its body must not make the first crate's resting contact count as new.
    GameObject& other = crate({10, 1, 0});
    frames(30);
    other.SetActive(false);
    frames(30);
    EXPECT_EQ(counter.collisions, 1);
}

TEST_F(PhysicsComponentsTest, WheelsCarryTheCarAndFollowTheirObjects) {
    ground();
    GameObject& car = engine_.createObject("Car");
    car.transform().setPosition({0, 0.9f, 0});
    auto& rb = car.AddComponent<Rigidbody>();
    rb.mass = 1500.0f;
    // At the final height of 0.8 the box's underside is at 0.3, clear of the ground, so the wheels
    // alone hold the car up.
    auto& box = car.AddComponent<BoxCollider>();
    box.size = {1.8f, 1.0f, 4.4f};
    box.refreshShape();
    rb.body().setMass(1500.0f);
    // Mounting points in the car's space. With the car at y 0.8 they are at 0.5, and a wheel of
    // radius 0.35 touching the ground has its centre 0.15 below its mount.
    const std::array<Vector3, 4> at = {Vector3{-0.8f, -0.3f, 1.4f}, Vector3{0.8f, -0.3f, 1.4f},
                                       Vector3{-0.8f, -0.3f, -1.3f}, Vector3{0.8f, -0.3f, -1.3f}};
    std::array<WheelColliderComponent*, 4> wheels{};
    for (std::size_t i = 0; i < 4; ++i) {
        GameObject& w = engine_.createObject("Wheel");
        w.transform().setParent(&car.transform(), false);
        w.transform().setLocalPosition(at[i]);
        auto& wc = w.AddComponent<WheelColliderComponent>();
        ASSERT_NE(wc.collider(), nullptr);
        wc.collider()->setRadius(0.35f);
        wc.collider()->setSuspensionSpring({35000.0f, 3000.0f, 0.5f});
        wheels[i] = &wc;
    }
    frames(180);
    for (WheelColliderComponent* w : wheels) {
        EXPECT_TRUE(w->collider()->isGrounded());
        EXPECT_NEAR(w->collider()->travel(), 0.5f, 0.05f);
    }
    // The car starts at 0.9 and sinks onto its springs. Three seconds are allowed for the bouncing
    // to die down.
    EXPECT_NEAR(car.transform().position().y, 0.8f, 0.03f);
    // A local move of the wheel object during the frame reaches the wheel.
    wheels[0]->transform().setLocalPosition(at[0] + Vector3{-0.05f, 0, 0});
    frames(2);
    EXPECT_NEAR(wheels[0]->collider()->localPosition().x, -0.85f, 1e-4f);
    // The wheel object's world scale along y reaches the wheel.
    wheels[1]->transform().setLocalScale({1, 1.5f, 1});
    frames(2);
    EXPECT_FLOAT_EQ(wheels[1]->collider()->scale(), 1.5f);
    // Switched off, it no longer carries its corner.
    wheels[0]->setEnabled(false);
    frames(2);
    EXPECT_FALSE(wheels[0]->collider()->isGrounded());
}

TEST_F(PhysicsComponentsTest, JointHoldsItsBodyAtTheAnchorOnTheConnectedBody) {
    GameObject& car = engine_.createObject("Car");
    auto& carBody = car.AddComponent<Rigidbody>();
    // Gravity is off for the car only. The light mount still feels it, so the joint has to carry
    // the mount's weight.
    carBody.useGravity = false;
    carBody.mass = 1000.0f;
    car.AddComponent<BoxCollider>();
    GameObject& mount = engine_.createObject("Mount");
    mount.transform().setParent(&car.transform(), false);
    mount.transform().setLocalPosition({0, 1.5f, 0.5f});
    mount.AddComponent<Rigidbody>().mass = 1.0f;
    auto& joint = mount.AddComponent<ConfigurableJoint>();
    // The joint is linked through a handle to the component, not to the body behind it. The handle
    // can be empty, which ties the joint to the world, as the end of this test does.
    joint.connectedBody = handleOf(carBody);
    joint.linearX = joint.linearY = joint.linearZ = JointMotion::Locked;
    joint.angularX = joint.angularY = joint.angularZ = JointMotion::Locked;
    frames(2);
    // The automatic connected anchor is where the mount sits on the car.
    EXPECT_TRUE(approximately(joint.connectedAnchor, Vector3{0, 1.5f, 0.5f}, 1e-4f));
    carBody.body().setVelocity({0, 0, 5});
    frames(60);
    // One second at 5 m/s carries the car about 5 m. The mount is then compared in the car's
    // space, so the distance travelled drops out and only slip in the joint shows.
    EXPECT_GT(car.transform().position().z, 3.0f);
    EXPECT_TRUE(approximately(mount.transform().localPosition(), Vector3{0, 1.5f, 0.5f}, 0.03f));

    // Anchored elsewhere by hand: the mount is pulled there.
    joint.setEnabled(false);
    joint.automaticConnectedAnchor = false;
    joint.connectedAnchor = {0, 3, 0};
    joint.setEnabled(true);
    frames(60);
    EXPECT_TRUE(approximately(mount.transform().localPosition(), Vector3{0, 3, 0}, 0.05f));
    EXPECT_TRUE(approximately(joint.connectedAnchor, Vector3{0, 3, 0}, 1e-6f));

    // Without a connected body it holds to its place in the world; switched off it lets go.
    joint.connectedBody = {};
    // The cleared handle is picked up while the joint stays enabled, with no switching off and on.
    frames(2);
    ASSERT_NE(joint.joint(), nullptr);
    EXPECT_EQ(joint.joint()->connectedBody(), nullptr);
    joint.setEnabled(false);
    EXPECT_EQ(joint.joint(), nullptr);
}

TEST_F(PhysicsComponentsTest, JointWhoseConnectedBodyIsDestroyedHoldsToTheWorld) {
    GameObject& post = engine_.createObject("Post");
    post.transform().setPosition({0, 5, 0});
    auto& postBody = post.AddComponent<Rigidbody>();
    postBody.body().setKinematic(true);
    GameObject& lamp = engine_.createObject("Lamp");
    lamp.transform().setPosition({0, 4, 0});
    lamp.AddComponent<Rigidbody>();
    lamp.AddComponent<BoxCollider>();
    auto& joint = lamp.AddComponent<ConfigurableJoint>();
    joint.connectedBody = handleOf(postBody);
    // Only the linear axes are locked, so the lamp may turn but its anchor may not move away from
    // the post.
    joint.linearX = joint.linearY = joint.linearZ = JointMotion::Locked;
    frames(30);
    EXPECT_NEAR(lamp.transform().position().y, 4.0f, 0.02f);
    // Only the post's Rigidbody is destroyed; the post object stays.
    engine_.destroy(postBody);
    frames(60);
    // Still hanging where it was, now from the world.
    EXPECT_NEAR(lamp.transform().position().y, 4.0f, 0.02f);
    ASSERT_NE(joint.joint(), nullptr);
    EXPECT_EQ(joint.joint()->connectedBody(), nullptr);
    // The anchor is re-expressed in world space. Relative to the post at y 5 the lamp sat at y -1;
    // held to the world, the same point is y 4. A lamp let go would have fallen almost 5 m in that
    // second.
    EXPECT_TRUE(approximately(joint.connectedAnchor, Vector3{0, 4, 0}, 0.02f));
}

}  // namespace
}  // namespace engine::physics
