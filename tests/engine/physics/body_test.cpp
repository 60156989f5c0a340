/*
 * Steps bodies through a physics world at a fixed 0.02 s and compares velocity, pose and contacts
 * with values worked out by hand. Most tests take a Fixture, which holds one box with gravity off,
 * give it a push or a setting, step the world and read the body back. Velocities and poses set
 * directly can be read at once, whereas continuous forces and kinematic-style moves act in the
 * next step and are then used up. Some tests therefore read before stepping, and others step again
 * to see that nothing is applied twice.
 */
#include "engine/physics/body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/world.h"

namespace engine::physics {
namespace {

// Seconds per step; 50 steps make one second.
constexpr float kStep = 0.02f;

// A 2 kg unit box with no spin drag and no gravity, so only what a test does changes its motion.
// The world is declared first and is therefore destroyed last, after the body and collider made
// from it.
struct Fixture {
    World world;
    std::unique_ptr<Body> body = world.createBody(2.0f);
    std::unique_ptr<Collider> box = world.createCollider(BoxShape{{}, {1, 1, 1}});
    Fixture() {
        box->attach(body.get());
        body->setAngularDrag(0.0f);
        body->setUseGravity(false);
        body->setPose({0, 10, 0}, Quaternion::identity());
    }
};

TEST(BodyTest, FallsUnderWorldGravityUnlessSwitchedOff) {
    Fixture f;
    f.body->setUseGravity(true);
    // One second of falling gives 9.81 m/s and a drop of roughly 5 m, of which the check below
    // asks for 4.
    for (int i = 0; i < 50; ++i) {
        f.world.step(kStep);
    }
    EXPECT_NEAR(f.body->velocity().y, -9.81f, 1e-3f);
    EXPECT_LT(f.body->position().y, 10.0f - 4.0f);

    f.body->setUseGravity(false);
    // Clears the speed gained so far; any speed after the next step would have to come from
    // gravity.
    f.body->setVelocity({});
    f.world.step(kStep);
    EXPECT_EQ(f.body->velocity(), Vector3::zero());
}

TEST(BodyTest, ForceModesScaleByMassAndStepAsDocumented) {
    struct Case {
        ForceMode mode;
        // For Force this is 4 / 2 x 0.02 = 0.04 m/s, and for Acceleration 0.08 because the mass
        // drops out. Impulse gives 2 and VelocityChange 4, both without the step time.
        float expectedSpeed;  // after one step with 4 N (or 4 m/s^2 etc.) on a 2 kg body
    } cases[] = {
        {ForceMode::Force, 4.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 4.0f * kStep},
        {ForceMode::Impulse, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.body->addForce({4, 0, 0}, c.mode);
        f.world.step(kStep);
        EXPECT_NEAR(f.body->velocity().x, c.expectedSpeed, 1e-5f)
            << "mode " << static_cast<int>(c.mode);
        // Forces are used up by the step.
        f.world.step(kStep);
        // A force kept for a second step would have doubled the speed, from 0.04 to 0.08 in the
        // first case.
        EXPECT_NEAR(f.body->velocity().x, c.expectedSpeed, 1e-5f);
    }
}

TEST(BodyTest, TorqueAccelerationAndVelocityChangeIgnoreInertia) {
    for (ForceMode mode : {ForceMode::Acceleration, ForceMode::VelocityChange}) {
        Fixture f;
        f.body->addTorque({0, 3, 0}, mode);
        f.world.step(kStep);
        // Acceleration gives 3 x 0.02 = 0.06 rad/s and VelocityChange the full 3, with neither
        // mass nor shape in the sum.
        const float expected = mode == ForceMode::Acceleration ? 3.0f * kStep : 3.0f;
        EXPECT_NEAR(f.body->angularVelocity().y, expected, 1e-4f);
    }
    // Through the inertia tensor: a 2 kg unit cube has I = 2/6 about each axis.
    Fixture f;
    // One newton metre on an inertia of 1/3 is 3 rad/s², which is 0.06 rad/s after one step.
    f.body->addTorque({0, 1, 0}, ForceMode::Force);
    f.world.step(kStep);
    EXPECT_NEAR(f.body->angularVelocity().y, 1.0f / (2.0f / 6.0f) * kStep, 2e-3f);
}

TEST(BodyTest, RelativeForceUsesTheBodysAxes) {
    Fixture f;
    f.body->setRotation(Quaternion::euler(0, 90, 0));  // forward now points along +x
    f.body->addRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    // Read without a step: a velocity change shows in velocity() at once.
    EXPECT_NEAR(f.body->velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.body->velocity().z, 0.0f, 1e-5f);
}

TEST(BodyTest, ForceAtAnOffsetPointAlsoTurnsTheBody) {
    Fixture f;
    // The push along z acts one metre to the body's +x side. It moves the body at 10 / 2 x 0.02 =
    // 0.1 m/s and also turns it about the vertical axis.
    f.body->addForceAtPosition({0, 0, 10}, f.body->position() + Vector3{1, 0, 0});
    f.world.step(kStep);
    EXPECT_GT(f.body->velocity().z, 0.0f);
    EXPECT_LT(f.body->angularVelocity().y, 0.0f);  // cross(x, z) = -y
}

TEST(BodyTest, DragDividesVelocityEveryStep) {
    // The large value tells the formulas apart. Dividing by 1 + 100 x 0.02 = 3 leaves 3.33 m/s,
    // whereas multiplying by 1 - 2 would throw the body backwards at 10 m/s.
    for (float drag : {0.1f, 100.0f}) {
        Fixture f;
        f.body->setDrag(drag);
        f.body->setVelocity({10, 0, 0});
        f.world.step(kStep);
        EXPECT_NEAR(f.body->velocity().x, 10.0f / (1.0f + drag * kStep), 1e-4f);
    }
}

TEST(BodyTest, AngularDragDividesSpinEveryStepAndLeavesTheMotionAlone) {
    for (float drag : {0.05f, 3.0f, 100.0f}) {
        Fixture f;
        f.body->setAngularDrag(drag);
        f.body->setVelocity({2, 0, 0});
        f.body->setAngularVelocity({0, 4, 0});
        f.world.step(kStep);
        f.world.step(kStep);
        // Squared in the check because two steps run: at drag 100 the spin falls from 4 to 4 / 9.
        const float factor = 1.0f / (1.0f + drag * kStep);
        EXPECT_NEAR(f.body->angularVelocity().y, 4.0f * factor * factor, 1e-4f) << drag;
        EXPECT_NEAR(f.body->velocity().x, 2.0f, 1e-5f) << drag;
    }
}

TEST(BodyTest, ForcesGivenBeforeOneStepAddUpAndApplyOnce) {
    Fixture f;
    // Without a mode the force is continuous. The body is not turned, so the relative force also
    // points along world x and the two add up to 8 N: 8 / 2 x 0.02 = 0.08 m/s.
    f.body->addForce({4, 0, 0});
    f.body->addRelativeForce({4, 0, 0});
    f.body->addForce({0, 2, 0}, ForceMode::Acceleration);
    f.world.step(kStep);
    EXPECT_NEAR(f.body->velocity().x, 8.0f / 2.0f * kStep, 1e-5f);
    EXPECT_NEAR(f.body->velocity().y, 2.0f * kStep, 1e-5f);
    // Two more steps without new forces must leave both speeds as they were.
    f.world.step(kStep);
    f.world.step(kStep);
    EXPECT_NEAR(f.body->velocity().x, 8.0f / 2.0f * kStep, 1e-5f);
    EXPECT_NEAR(f.body->velocity().y, 2.0f * kStep, 1e-5f);
}

TEST(BodyTest, RelativeTorqueUsesTheBodysAxes) {
    for (ForceMode mode : {ForceMode::Force, ForceMode::VelocityChange}) {
        Fixture f;
        // Yawed a quarter turn to the right: the body's right axis points along world -z.
        f.body->setRotation(Quaternion::euler(0, 90, 0));
        f.body->addRelativeTorque({1, 0, 0}, mode);
        f.world.step(kStep);
        const Vector3 w = f.body->angularVelocity();
        // Only the sign and a least size are checked, since the two modes give different amounts:
        // about 0.06 rad/s through the inertia and 1 rad/s directly.
        EXPECT_LT(w.z, -1e-3f) << static_cast<int>(mode);
        EXPECT_NEAR(w.x, 0.0f, 1e-5f);
        EXPECT_NEAR(w.y, 0.0f, 1e-5f);
    }
}

TEST(BodyTest, CentreOfMassSetAgainWithTheSameValueChangesNothing) {
    Fixture still;
    Fixture reset;
    // Two equal bodies in worlds of their own, so that setting the centre again is the only
    // difference between the runs.
    for (Fixture* f : {&still, &reset}) {
        f->body->setCenterOfMass({0, -0.3f, 0.1f});
        f->body->setVelocity({1, 2, 3});
        f->body->setAngularVelocity({0.5f, 1.0f, -0.7f});
    }
    // Taken after the first setting, so any later change must come from the repeated calls.
    const Vector3 inertia = reset.body->inertiaTensor();
    for (int i = 0; i < 50; ++i) {
        reset.body->setCenterOfMass({0, -0.3f, 0.1f});
        still.world.step(kStep);
        reset.world.step(kStep);
    }
    // Compared exactly: an error of one rounding step a call would show after 50 steps.
    EXPECT_EQ(reset.body->inertiaTensor(), inertia);
    EXPECT_EQ(reset.body->position(), still.body->position());
    EXPECT_EQ(reset.body->velocity(), still.body->velocity());
    EXPECT_EQ(reset.body->angularVelocity(), still.body->angularVelocity());
}

TEST(BodyTest, AngularVelocityIsLimited) {
    Fixture f;
    f.body->setMaxAngularVelocity(6.0f);
    f.body->setAngularVelocity({0, 50, 0});
    // The limit is read after a step; 50 rad/s was asked for and 6 is left.
    f.world.step(kStep);
    EXPECT_NEAR(f.body->angularVelocity().magnitude(), 6.0f, 1e-3f);
}

TEST(BodyTest, CentreOfMassMovesWithoutMovingTheObject) {
    Fixture f;
    const Vector3 before = f.body->position();
    // Only the balance point moves; the body's own origin, which game code reads as its position,
    // has to stay where it was.
    f.body->setCenterOfMass({0, -0.5f, 0.2f});
    EXPECT_EQ(f.body->centerOfMass(), (Vector3{0, -0.5f, 0.2f}));
    EXPECT_TRUE(approximately(f.body->position(), before, 1e-5f));
    EXPECT_TRUE(
        approximately(f.body->worldCenterOfMass(), before + Vector3{0, -0.5f, 0.2f}, 1e-5f));
    // Spinning now turns the object about the new centre.
    f.body->setAngularVelocity({0, 1, 0});
    f.world.step(kStep);
    EXPECT_TRUE(
        approximately(f.body->worldCenterOfMass(), before + Vector3{0, -0.5f, 0.2f}, 1e-3f));
    // The origin is 0.2 m from the upright axis through the new centre, so a turn of 0.02 rad
    // carries it about 4 mm, above the 1 mm limit.
    EXPECT_GT(Vector3::distance(f.body->position(), before), 1e-3f);
}

TEST(BodyTest, KinematicBodyIgnoresForcesAndGravity) {
    Fixture f;
    f.body->setUseGravity(true);
    f.body->setKinematic(true);
    // A kinematic body drops even a direct velocity change, so ten steps leave it in place.
    f.body->addForce({100, 0, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < 10; ++i) {
        f.world.step(kStep);
    }
    EXPECT_TRUE(approximately(f.body->position(), Vector3{0, 10, 0}, 1e-5f));
    // Gravity was switched on all along and takes hold in the first step after the body is dynamic
    // again.
    f.body->setKinematic(false);
    f.world.step(kStep);
    EXPECT_LT(f.body->velocity().y, 0.0f);
}

TEST(BodyTest, KinematicMovesCarryAndPushWhatTheyTouch) {
    World world;
    auto platform = world.createBody(100.0f);
    auto deck = world.createCollider(BoxShape{{}, {10, 1, 10}});
    deck->attach(platform.get());
    platform->setKinematic(true);
    platform->setPose({}, Quaternion::identity());
    auto crate = world.createBody(1.0f);
    auto crateBox = world.createCollider(BoxShape{});
    crateBox->attach(crate.get());
    // The deck's top is at y 0.5, so a unit box centred at y 1 rests on it. The ten steps below
    // let the contact settle before the deck turns.
    crate->setPose({3, 1, 0}, Quaternion::identity());
    for (int i = 0; i < 10; ++i) {
        world.step(kStep);
    }
    // A quarter turn to the right in 2 s: the crate rides along from +x to -z.
    for (int i = 0; i < 100; ++i) {
        // Each step asks for 45 x 0.02 = 0.9 degrees more than the present rotation, which makes
        // 90 degrees in 100 steps.
        platform->moveRotation(platform->rotation() * Quaternion::euler(0, 45.0f * kStep, 0));
        world.step(kStep);
        EXPECT_TRUE(platform->movedInLastStep());
    }
    EXPECT_NEAR(Quaternion::angle(platform->rotation(), Quaternion::identity()), 90.0f, 0.5f);
    // (it lags the deck a little while friction takes it up to speed)
    EXPECT_TRUE(approximately(crate->position(), Vector3{0, 1, -3}, 0.6f));
    // A step without a new move: the flag tells of the last step only and has to fall back to
    // false.
    world.step(kStep);
    EXPECT_FALSE(platform->movedInLastStep());

    // Slid along x at 5 m/s into a free box, it pushes the box ahead at its own speed.
    auto box = world.createBody(1.0f);
    auto boxShape = world.createCollider(BoxShape{});
    boxShape->attach(box.get());
    box->setUseGravity(false);
    box->setPose({-20, 10, 0}, Quaternion::identity());
    // Its face 5 cm behind the box: the first move already meets it.
    platform->setPose({-25.55f, 10, 0}, Quaternion::identity());
    std::vector<Collision> hits;
    for (int i = 0; i < 40; ++i) {
        // Moves 0.1 m a step, so 40 steps cover 4 m and end at x -21.55.
        platform->movePosition(platform->position() + Vector3{5.0f * kStep, 0, 0});
        world.step(kStep);
        for (const Collision& c : world.collisions()) {
            // Only contacts reported for the free box count here. The crate from the first half is
            // still in this world.
            if (c.body == box.get()) {
                hits.push_back(c);
            }
        }
    }
    // The box hears the pusher coming at 5 m/s (the pusher's velocity minus its own).
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits.front().relativeVelocity.x, 5.0f, 1e-3f);
    EXPECT_NEAR(platform->position().x, -21.55f, 1e-3f);
    EXPECT_NEAR(platform->velocity().x, 5.0f, 1e-3f);
    EXPECT_GT(box->velocity().x, 4.0f);
    // The pusher's front face ends at -21.55 + 5 = -16.55, so a box still ahead of it must have
    // its centre beyond that.
    EXPECT_GT(box->position().x, -17.0f);
}

TEST(BodyTest, MovesOnADynamicBodyPlaceItAtTheNextStep) {
    Fixture f;
    f.body->setVelocity({1, 0, 0});
    f.body->movePosition({4, 10, 0});
    f.body->moveRotation(Quaternion::euler(0, 30, 0));
    EXPECT_EQ(f.body->position(), (Vector3{0, 10, 0}));  // not before the step
    f.world.step(kStep);
    // The body lands on the target and its own velocity still counts for that step: 4 + 1 x 0.02 =
    // 4.02.
    EXPECT_TRUE(approximately(f.body->position(), Vector3{4 + kStep, 10, 0}, 1e-4f));
    EXPECT_NEAR(Quaternion::angle(f.body->rotation(), Quaternion::euler(0, 30, 0)), 0.0f, 0.1f);
    // The jump must not turn into speed; 4 m in one step would be 200 m/s.
    EXPECT_NEAR(f.body->velocity().x, 1.0f, 1e-5f);
}

TEST(BodyTest, FrozenAxesDoNotMove) {
    Fixture f;
    AxisLocks locks;
    locks.positionX = true;
    locks.positionZ = true;
    // Only x and z are locked. The velocity and force below push along both, while y stays free
    // and rises by 0.02 m.
    f.body->setAxisLocks(locks);
    f.body->setVelocity({3, 1, 3});
    f.body->addForce({50, 0, 50});
    f.world.step(kStep);
    EXPECT_EQ(f.body->position().x, 0.0f);
    EXPECT_EQ(f.body->position().z, 0.0f);
    EXPECT_GT(f.body->position().y, 10.0f);
}

TEST(BodyTest, TeleportMovesAtOnceAndKeepsVelocity) {
    Fixture f;
    f.body->setVelocity({1, 0, 0});
    f.body->setPose({5, 5, 5}, Quaternion::euler(0, 45, 0));
    EXPECT_EQ(f.body->position(), (Vector3{5, 5, 5}));
    EXPECT_EQ(f.body->velocity(), (Vector3{1, 0, 0}));
    // The attached collider follows at once, without a step, so queries made straight after a
    // teleport find it in the new place.
    EXPECT_TRUE(approximately(f.box->position(), Vector3{5, 5, 5}, 1e-5f));
}

TEST(BodyTest, ExplosionFallsOffLinearlyToTheRadius) {
    struct Case {
        float distance;
        // The falloff counts from the nearest face: at 2.5 m of a 10 m radius 75 N are left, which
        // is 75 / 2 x 0.02 = 0.75 m/s. At 12 m the box is out of reach.
        float expectedSpeed;
    } cases[] = {{0.5f + 2.5f, 100.0f * (1.0f - 2.5f / 10.0f) / 2.0f * kStep},
                 {0.5f + 12.0f, 0.0f}};
    for (const Case& c : cases) {
        Fixture f;
        // The nearest face of the unit box is 0.5 from its centre.
        f.body->addExplosionForce(100.0f, f.body->position() - Vector3{c.distance, 0, 0}, 10.0f);
        f.world.step(kStep);
        EXPECT_NEAR(f.body->velocity().x, c.expectedSpeed, 1e-4f) << c.distance;
        EXPECT_NEAR(f.body->velocity().y, 0.0f, 1e-5f);
    }
}

TEST(BodyTest, ExplosionMeasuresToTheNearestPointOfATurnedBody) {
    Fixture f;
    f.body->setRotation(Quaternion::euler(0, 45, 0));
    // From (3, 0, 3) off the centre the nearest face is 0.5 in: 3 * sqrt 2 - 0.5 away.
    const Vector3 centre = f.body->position() + Vector3{3, 0, 3};
    // About 3.743 m, for a speed of 0.626 m/s. The corner of the turned box's axis-aligned bounds
    // lies 1 m out on this diagonal; measuring to it would give 3.243 m and too strong a push.
    const float distance = 3.0f * std::sqrt(2.0f) - 0.5f;
    f.body->addExplosionForce(100.0f, centre, 10.0f);
    f.world.step(kStep);
    const float speed = 100.0f * (1.0f - distance / 10.0f) / 2.0f * kStep;
    EXPECT_NEAR(f.body->velocity().magnitude(), speed, 1e-4f);
    EXPECT_LT(f.body->velocity().x, 0.0f);  // away from the centre
    EXPECT_NEAR(f.body->velocity().x, f.body->velocity().z, 1e-5f);
}

TEST(BodyTest, BadValuesFallBackToSaneOnes) {
    Fixture f;
    // A mass that is not a number ends up as some positive mass, and a negative drag as zero. The
    // step below shows that the body still moves to a finite place.
    f.body->setMass(std::nanf(""));
    f.body->setDrag(-5.0f);
    f.body->setMaxAngularVelocity(std::numeric_limits<float>::infinity());
    EXPECT_GT(f.body->mass(), 0.0f);
    EXPECT_EQ(f.body->drag(), 0.0f);
    f.body->setVelocity({1, 0, 0});
    f.world.step(kStep);
    EXPECT_TRUE(std::isfinite(f.body->position().x));

    // Non-finite motion from game code is refused; the body keeps moving as before.
    const float nan = std::nanf("");
    f.body->setVelocity({nan, 0, 0});
    f.body->setAngularVelocity({0, nan, 0});
    f.body->addForce({nan, 0, 0});
    f.body->addTorque({0, 0, nan}, ForceMode::VelocityChange);
    // Here the force is finite and only the point is not. It still has to be refused, as the
    // torque worked out from that point would spoil the spin.
    f.body->addForceAtPosition({0, 1, 0}, {nan, 0, 0});
    f.body->setPose({nan, 0, 0}, Quaternion::identity());
    f.body->movePosition({0, nan, 0});
    f.world.step(kStep);
    // The speed of 1 m/s set before the bad calls is still there, so the refused velocity did not
    // reset it either.
    EXPECT_NEAR(f.body->velocity().x, 1.0f, 1e-5f);
    EXPECT_EQ(f.body->angularVelocity(), Vector3::zero());
    EXPECT_TRUE(std::isfinite(f.body->position().x));
}

TEST(BodyTest, DisabledBodyLeavesTheSimulation) {
    Fixture f;
    f.body->setVelocity({1, 0, 0});
    f.body->setEnabled(false);
    f.world.step(kStep);
    EXPECT_EQ(f.body->position(), (Vector3{0, 10, 0}));
    RaycastHit hit;
    // The ray runs from y 20 down through the box at y 10. A disabled body takes its collider out
    // of queries as well as out of motion.
    EXPECT_FALSE(f.world.raycast({0, 20, 0}, Vector3::down(), 50, hit));
    f.body->setEnabled(true);
    // No step runs after enabling, so the collider has to be back for queries at once.
    EXPECT_TRUE(f.world.raycast({0, 20, 0}, Vector3::down(), 50, hit));
}

}  // namespace
}  // namespace engine::physics
