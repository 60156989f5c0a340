/*
 * Puts a box car on four wheels and checks how suspension, tyre grip, motor, brake and steering
 * move it. Settings made on a wheel take part in the next world step, which turns them into forces
 * on the body and leaves contact, travel and spin to be read until the step after. Many tests
 * therefore run about a second first, so that the car stands on settled springs before it is given
 * a speed or a torque. Tests of wheel spin alone lift the car 50 m up and switch its gravity off,
 * which removes the ground from the sums.
 */
#include "engine/physics/wheel_collider.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/base/math/scalar.h"
#include "test_car.h"

namespace engine::physics {
namespace {

using testing::kStep;
using testing::makeCar;
using testing::makeGround;
using testing::run;

// Speed along the body's own forward axis: negative when rolling backwards, and blind to sideways
// sliding, so it still fits after the car has turned or stands on a slope.
float forwardSpeed(const Body& body) {
    return Vector3::dot(body.velocity(), body.rotation() * Vector3::forward());
}

// The target is where the loaded car comes to rest, with its weight already carried. A plain
// spring of 35,000 N/m under a quarter of the weight, about 3,680 N, would sag 0.105 m further, a
// third of the 0.3 m travel, and miss the tolerance of 0.03.
TEST(WheelColliderTest, CarComesToRestAtTheSpringTarget) {
    for (float target : {0.3f, 0.5f, 0.7f}) {
        World world;
        auto ground = makeGround(world);
        auto car = makeCar(world);
        car.forEachWheel([&](WheelCollider& w) {
            // The spring is read, changed in one field and written back whole, so stiffness and
            // damper keep the values the car was built with.
            JointSpring s = w.suspensionSpring();
            s.targetPosition = target;
            w.setSuspensionSpring(s);
        });
        run(world, 2.0f);
        const Vector3 settled = car.body->position();
        run(world, 5.0f);
        // Unbraked wheels hold the car still too: no creep along the ground.
        const Vector3 drift = car.body->position() - settled;
        // Height is left out of the drift, since this check is about creeping over the ground and
        // the springs may still be settling by a trace.
        EXPECT_LT(std::hypot(drift.x, drift.z), 0.01f) << "target " << target;
        car.forEachWheel([&](WheelCollider& w) {
            EXPECT_TRUE(w.isGrounded());
            // travel 1 = fully extended; the target is measured as compression.
            EXPECT_NEAR(w.travel(), 1.0f - target, 0.03f) << "target " << target;
            WheelHit hit;
            // A failed ASSERT returns from the lambda alone, so the other wheels are still
            // checked. It also requires the lambda to return nothing.
            ASSERT_TRUE(w.GetGroundHit(hit));
            EXPECT_NEAR(hit.forwardSlip, 0.0f, 0.01f);
            EXPECT_NEAR(hit.sidewaysSlip, 0.0f, 0.01f);
        });
        EXPECT_LT(car.body->velocity().magnitude(), 0.01f);
    }
}

// At 30 m/s and 1 degree of tilt, 30 x sin(1) = 0.52 m/s of the motion points along the body's up
// axis. A damper of 3,000 N s/m that took this for compression would add about 1,570 N to a wheel
// carrying some 3,700 N, far outside the 1% allowed.
TEST(WheelColliderTest, TiltedBodyMovingAlongFlatGroundGetsNoDamperForce) {
    // The body is held at its height and tilt, so any change of wheel load between standing
    // and moving comes from the damper reading motion along the ground as compression.
    struct Case {
        const char* name;
        Quaternion tilt;
        Vector3 velocity;
    };
    const Case cases[] = {
        {"nose 1 degree up at 30 m/s", Quaternion::euler(-1.0f, 0, 0), {0, 0, 30.0f}},
        {"nose 1 degree down braking from 30 m/s", Quaternion::euler(1.0f, 0, 0), {0, 0, 30.0f}},
        {"rolled 2 degrees sliding sideways at 8 m/s", Quaternion::euler(0, 0, 2.0f), {8.0f, 0, 0}},
    };
    auto loads = [](const Case& c, bool moving) {
        World world;
        auto ground = makeGround(world);
        auto car = makeCar(world, {0, 0.8f, 0}, c.tilt);
        AxisLocks locks;
        // Height and all turning are locked while x and z stay free, so the car can travel but
        // neither heave nor pitch, and the compression of the springs stays the same in both runs.
        locks.positionY = locks.rotationX = locks.rotationY = locks.rotationZ = true;
        car.body->setAxisLocks(locks);
        // The velocity is set again before each step; otherwise tyre friction would wear the
        // motion down before the load is read.
        run(world, 1.0f, [&] { car.body->setVelocity(moving ? c.velocity : Vector3{}); });
        std::array<float, 4> result{};
        for (std::size_t i = 0; i < 4; ++i) {
            WheelHit hit;
            // EXPECT rather than ASSERT, because ASSERT contains a bare return and this lambda has
            // to return its loads.
            EXPECT_TRUE(car.wheels[i]->GetGroundHit(hit)) << c.name;
            result[i] = hit.force;
        }
        return result;
    };
    for (const Case& c : cases) {
        const std::array<float, 4> standing = loads(c, false);
        const std::array<float, 4> moving = loads(c, true);
        for (std::size_t i = 0; i < 4; ++i) {
            // Guards the comparison below: wheels hanging free would carry nothing in both runs
            // and agree perfectly.
            EXPECT_GT(standing[i], 1000.0f) << c.name << " wheel " << i;
            EXPECT_NEAR(moving[i], standing[i], 0.01f * standing[i]) << c.name << " wheel " << i;
        }
    }
}

// The spring target is half the travel, so the body stands on half the suspension distance. Going
// from 0.3 to 0.5 lifts it from 0.15 to 0.25 m, and 0.1 lowers it to 0.05. Both results are
// compared with the first resting height, which gives +0.1 and -0.1.
TEST(WheelColliderTest, SuspensionDistanceTakesEffectAtOnce) {
    // Also on a showroom car held in place along x and z.
    for (bool held : {false, true}) {
        World world;
        auto ground = makeGround(world);
        auto car = makeCar(world);
        if (held) {
            AxisLocks locks;
            locks.positionX = true;
            locks.positionZ = true;
            car.body->setAxisLocks(locks);
        }
        run(world, 3.0f);
        const float low = car.body->position().y;
        car.forEachWheel([](WheelCollider& w) { w.setSuspensionDistance(0.5f); });
        run(world, 3.0f);
        // The rest point moves down the longer travel: the body rises by half the difference.
        EXPECT_NEAR(car.body->position().y - low, 0.1f, 0.02f) << "held " << held;
        car.forEachWheel([](WheelCollider& w) { w.setSuspensionDistance(0.1f); });
        run(world, 3.0f);
        EXPECT_NEAR(car.body->position().y - low, -0.1f, 0.02f) << "held " << held;
        if (held) {
            // Compared exactly: the car started at zero, and a locked axis must not pick up even a
            // rounding error from the wheel forces.
            EXPECT_EQ(car.body->position().x, 0.0f);
            EXPECT_EQ(car.body->position().z, 0.0f);
        }
    }
}

// The scale applies to a wheel's radius and travel but not to where it is mounted, so the 0.3 in
// each sum stays the same. The resting heights are 0.8, 1.3 and 0.55 m; the last still keeps the
// body's box, half a metre deep below its centre, 5 cm off the ground.
TEST(WheelColliderTest, WorldScaleAlongTheSuspensionScalesRadiusAndTravel) {
    // The body rests with the wheel tops 0.3 below it, half the travel out and a radius under.
    struct Case {
        float scale;
        float restHeight;
    } cases[] = {
        {1.0f, 0.3f + 0.15f + 0.35f}, {2.0f, 0.3f + 0.3f + 0.7f}, {0.5f, 0.3f + 0.075f + 0.175f}};
    for (const Case& c : cases) {
        World world;
        auto ground = makeGround(world);
        auto car = makeCar(world, {0, c.restHeight, 0});
        car.forEachWheel([&](WheelCollider& w) { w.setScale(c.scale); });
        run(world, 4.0f);
        EXPECT_NEAR(car.body->position().y, c.restHeight, 0.02f) << "scale " << c.scale;
        EXPECT_NEAR(car.rearLeft().travel(), 0.5f, 0.05f) << "scale " << c.scale;
        // Rolling: rpm follows the scaled radius.
        car.body->setVelocity({0, 0, 10});
        run(world, 1.0f);
        const float v = forwardSpeed(*car.body);
        // Speed over circumference, times 60. At 10 m/s a wheel of 0.35 m turns at about 273 rpm,
        // and at scale 2 at half that. The speed is read after the run because spinning up the
        // wheels has already cost the car some of it.
        EXPECT_NEAR(car.rearLeft().rpm(), v / (2.0f * math::kPi * 0.35f * c.scale) * 60.0f,
                    0.02f * car.rearLeft().rpm())
            << "scale " << c.scale;
    }
}

// Torque and steer angle are set once and must go on acting in each later step. The speed is
// compared with the step before, so a torque used up by its first step would fail at once.
TEST(WheelColliderTest, InputsHoldUntilChangedAndGroundDataStayBetweenSteps) {
    World world;
    auto ground = makeGround(world);
    auto car = makeCar(world);
    run(world, 1.0f);
    car.rearLeft().setMotorTorque(300.0f);
    car.rearRight().setMotorTorque(300.0f);
    car.frontLeft().setSteerAngle(-5.0f);
    float lastSpeed = 0.0f;
    for (int i = 0; i < 25; ++i) {
        world.step(kStep);
        const float v = forwardSpeed(*car.body);
        EXPECT_GT(v, lastSpeed) << "step " << i;  // the torque keeps driving
        lastSpeed = v;
    }
    EXPECT_EQ(car.rearLeft().motorTorque(), 300.0f);
    EXPECT_EQ(car.frontLeft().steerAngle(), -5.0f);
    // Reading does not simulate: the same answers until the next step.
    WheelHit a;
    WheelHit b;
    ASSERT_TRUE(car.rearLeft().GetGroundHit(a));
    const float rpm = car.rearLeft().rpm();
    // Changes an input between two readings. Slip, contact point and spin must all stay as the
    // last step left them, since the new torque has no effect before the next one.
    car.rearLeft().setMotorTorque(0.0f);
    ASSERT_TRUE(car.rearLeft().GetGroundHit(b));
    EXPECT_EQ(a.forwardSlip, b.forwardSlip);
    EXPECT_EQ(a.point, b.point);
    EXPECT_EQ(car.rearLeft().rpm(), rpm);
}

// On 10 degrees gravity pulls the car downhill with 1500 x 9.81 x sin(10) = 2,555 N, about 447 N m
// for each rear wheel at a radius of 0.35 m. The brakes hold 5,000, so the wheels stay locked and
// the tyres alone must keep the car from creeping, facing uphill or downhill.
TEST(WheelColliderTest, BrakedRearWheelsHoldTheCarOnATenDegreeSlope) {
    for (float slope : {10.0f, -10.0f}) {
        World world;
        auto ground = makeGround(world, slope);
        // The resting height of 0.8 is measured square to the slope; straight up that is 0.8 /
        // cos(10) = 0.812 m. The extra 5 cm lets the car drop onto its springs instead of starting
        // inside the ground.
        const float lift = 0.8f / std::cos(10.0f * math::kDegToRad) + 0.05f;
        auto car = makeCar(world, {0, lift, 0}, Quaternion::euler(-slope, 0, 0));
        car.rearLeft().setBrakeTorque(5000.0f);
        car.rearRight().setBrakeTorque(5000.0f);
        run(world, 2.0f);
        const Vector3 settled = car.body->position();
        run(world, 5.0f);
        EXPECT_LT(Vector3::distance(car.body->position(), settled), 0.01f) << "slope " << slope;
        EXPECT_EQ(car.rearLeft().rpm(), 0.0f);
    }
}

// The downhill pull is 9.81 x sin(10) = 1.70 m/s^2, so a frictionless block would reach 5.1 m/s in
// three seconds. The car must stay below that, because part of the pull goes into spinning the
// wheels, but reach at least half of it.
TEST(WheelColliderTest, UnbrakedCarRollsDownASlopeFromRest) {
    World world;
    auto ground = makeGround(world, 10.0f);  // rises towards +z
    const float lift = 0.8f / std::cos(10.0f * math::kDegToRad) + 0.05f;
    auto car = makeCar(world, {0, lift, 0}, Quaternion::euler(-10.0f, 0, 0));
    run(world, 3.0f);
    // Rolling back down the slope: the wheels turn backwards with the ground and do not slide.
    const float v = forwardSpeed(*car.body);
    const float g = 9.81f * std::sin(10.0f * math::kDegToRad);
    EXPECT_LT(v, -0.5f * g * 3.0f);
    EXPECT_GT(v, -g * 3.0f);
    car.forEachWheel([&](WheelCollider& w) {
        EXPECT_LT(w.rpm(), 0.0f);
        WheelHit hit;
        ASSERT_TRUE(w.GetGroundHit(hit));
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.05f);
    });
}

// The speed is given to the body while the wheels stand still, and the ground has to spin them up.
// Each wheel's inertia weighs like 50 kg at its rim, so 1500 kg at 20 m/s become 1700 kg at about
// 17.6 m/s, above the bound of 15.
TEST(WheelColliderTest, FreeRollingWheelTurnsAtGroundSpeedWithoutSlip) {
    World world;
    auto ground = makeGround(world);
    auto car = makeCar(world);
    run(world, 1.0f);
    car.body->setVelocity({0, 0, 20});
    // The wheels take some of the momentum to spin up, then the car coasts.
    run(world, 1.0f);
    const float before = forwardSpeed(*car.body);
    run(world, 1.0f);
    const float v = forwardSpeed(*car.body);
    EXPECT_GT(v, 15.0f);
    // With a damping rate of 1 and about 50 rad/s of spin, the four wheels drag with some 575 N,
    // which costs the car about 0.34 m/s in this second.
    EXPECT_LT(before - v, 0.5f);  // only the wheels' spin damping slows it
    car.forEachWheel([&](WheelCollider& w) {
        EXPECT_NEAR(w.rpm(), v / (2.0f * math::kPi * 0.35f) * 60.0f, 0.02f * w.rpm());
        WheelHit hit;
        ASSERT_TRUE(w.GetGroundHit(hit));
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.02f);
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.02f);
        // The contact directions are unit vectors in world space. The car still points along +z,
        // so they must match the world's forward and right.
        EXPECT_NEAR(Vector3::dot(hit.forwardDir, Vector3::forward()), 1.0f, 1e-3f);
        EXPECT_NEAR(Vector3::dot(hit.sidewaysDir, Vector3::right()), 1.0f, 1e-3f);
    });
}

// A torque of 3,000 N m at a radius of 0.35 m asks for about 8,600 N from a tyre that carries some
// 3,700 N. The grip gives way, the wheel runs ahead of the ground, and that direction of slip
// counts as positive.
TEST(WheelColliderTest, LargeMotorTorqueSpinsTheWheelUpWithPositiveSlip) {
    World world;
    auto ground = makeGround(world);
    auto car = makeCar(world);
    run(world, 1.0f);
    car.rearLeft().setMotorTorque(3000.0f);
    car.rearRight().setMotorTorque(3000.0f);
    float slip = 0.0f;
    run(world, 0.2f, [&] {
        WheelHit hit;
        car.rearLeft().GetGroundHit(hit);
        slip = std::max(slip, hit.forwardSlip);
    });
    WheelHit hit;
    car.rearLeft().GetGroundHit(hit);
    EXPECT_GT(hit.forwardSlip, 0.25f);
    EXPECT_GT(car.rearLeft().rpm(), 0.0f);
    EXPECT_GT(forwardSpeed(*car.body), 0.0f);
    // No oscillation: the spin keeps rising over the next second.
    float lastRpm = car.rearLeft().rpm();
    run(world, 1.0f, [&] {
        // Called before each step, so it sees the spin the previous step left. One rpm of slack
        // admits a small ripple but not a spin that swings back and forth between gripping and
        // slipping.
        EXPECT_GE(car.rearLeft().rpm(), lastRpm - 1.0f);
        lastRpm = car.rearLeft().rpm();
    });
}

// The opposite of wheelspin: the wheel stands while the ground runs past underneath, so the
// contact slides at the full travel speed and the slip comes close to -1. The car first rolls for
// half a second, so the brake has a real spin to stop.
TEST(WheelColliderTest, LockedWheelAtSpeedReadsNegativeForwardSlip) {
    World world;
    auto ground = makeGround(world);
    auto car = makeCar(world);
    run(world, 1.0f);
    car.body->setVelocity({0, 0, 20});
    run(world, 0.5f);
    car.forEachWheel([](WheelCollider& w) { w.setBrakeTorque(8000.0f); });
    run(world, 0.2f);
    car.forEachWheel([](WheelCollider& w) {
        WheelHit hit;
        ASSERT_TRUE(w.GetGroundHit(hit));
        EXPECT_LT(hit.forwardSlip, -0.9f);
        // Exact zero, not merely a small value: a brake stronger than the ground's drag has to pin
        // the wheel instead of leaving it trembling around rest.
        EXPECT_EQ(w.rpm(), 0.0f);
    });
    EXPECT_LT(forwardSpeed(*car.body), 18.0f);
}

// The car moves 6 m across for 10 m along, some 31 degrees off its wheels' heading. The reading is
// taken after a single step, before the tyres have worked off much of the slide.
TEST(WheelColliderTest, SlidingToTheRightGivesPositiveSidewaysSlip) {
    World world;
    auto ground = makeGround(world);
    auto car = makeCar(world);
    run(world, 1.0f);
    car.body->setVelocity({6, 0, 10});
    world.step(kStep);
    car.forEachWheel([](WheelCollider& w) {
        WheelHit hit;
        ASSERT_TRUE(w.GetGroundHit(hit));
        EXPECT_GT(hit.sidewaysSlip, 0.25f);
    });
    // The tyres push back to the left.
    EXPECT_LT(car.body->velocity().x, 6.0f);
}

TEST(WheelColliderTest, ZeroSidewaysStiffnessGivesNoLateralForce) {
    World world;
    auto ground = makeGround(world);
    auto car = makeCar(world);
    run(world, 1.0f);
    car.forEachWheel([](WheelCollider& w) {
        WheelFrictionCurve c = w.sidewaysFriction();
        // Stiffness scales the whole friction curve, so zero removes the side force and leaves the
        // forward curve alone. With the usual grip of about 0.75 g, the 3 m/s slide would be gone
        // after roughly 0.4 s, before this run ends.
        c.stiffness = 0.0f;
        w.setSidewaysFriction(c);
    });
    car.body->setVelocity({3, 0, 10});
    run(world, 0.5f);
    EXPECT_NEAR(car.body->velocity().x, 3.0f, 0.05f);
}

// A tyre force has to act on both sides of the contact, and slip has to be measured against the
// surface under the wheel, not against the world. The two decks test one half each.
TEST(WheelColliderTest, WheelsOnABodyPushItBackAndRideAlongWithIt) {
    // A free deck on ice: driving forward pushes the deck backwards.
    {
        World world;
        auto ice = std::make_shared<PhysicMaterial>();
        ice->dynamicFriction = 0.0f;
        // Taking the minimum lets the zero win over the friction of whatever the ice touches, so
        // the ground cannot hold the deck back and only the wheels push it.
        ice->frictionCombine = MaterialCombine::Minimum;
        auto ground = makeGround(world);
        ground->setSharedMaterial(ice);
        auto deck = world.createBody(3000.0f);
        auto deckBox = world.createCollider(BoxShape{{}, {20, 0.5f, 40}});
        deckBox->setSharedMaterial(ice);
        deckBox->attach(deck.get());
        deck->setPose({0, 0.25f, 0}, Quaternion::identity());
        // The deck's top face lies at y = 0.5, and the wheels need 0.8 m more, hence 1.3.
        auto car = makeCar(world, {0, 1.3f, 0});
        run(world, 1.0f);
        // Car and deck begin at rest and nothing outside pushes them along z, so their momenta
        // must cancel. The deck weighs twice as much and moves back at half the car's speed; the
        // tolerance of 300 kg m/s equals 0.2 m/s of the car.
        car.rearLeft().setMotorTorque(800.0f);
        car.rearRight().setMotorTorque(800.0f);
        run(world, 1.0f);
        EXPECT_GT(forwardSpeed(*car.body), 0.5f);
        EXPECT_LT(deck->velocity().z, -0.2f);
        // Momentum balances between the two.
        EXPECT_NEAR(car.body->velocity().z * 1500.0f + deck->velocity().z * 3000.0f, 0.0f, 300.0f);
    }
    // A kinematic deck sliding sideways carries the car without any sideways slip.
    {
        World world;
        auto deck = world.createBody(3000.0f);
        auto deckBox = world.createCollider(BoxShape{{}, {20, 0.5f, 40}});
        deckBox->attach(deck.get());
        deck->setKinematic(true);
        deck->setPose({0, 0.25f, 0}, Quaternion::identity());
        auto car = makeCar(world, {0, 1.3f, 0});
        run(world, 1.0f);
        run(world, 1.0f, [&] {
            // Moves the deck 4 cm per step, which is 2 m/s. The target is taken from the deck's
            // present position, so this has to be called anew before each step to keep it going.
            deck->movePosition(deck->position() + Vector3{2.0f * kStep, 0, 0});
        });
        EXPECT_NEAR(car.body->velocity().x, 2.0f, 0.1f);
        // The car starts at rest and has to be dragged up to speed, so it may trail the deck by a
        // little, but not keep slipping behind.
        EXPECT_NEAR(car.body->position().x, deck->position().x, 0.3f);
        WheelHit hit;
        ASSERT_TRUE(car.rearLeft().GetGroundHit(hit));
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.02f);
    }
}

TEST(WheelColliderTest, SlidingGripScalesWithTheCurveValueAndStiffness) {
    // A car sliding straight sideways reads far past the curves' asymptote (0.75 sideways),
    // so the tyres together take about 0.75 g x stiffness off the slide.
    std::array<float, 2> lost{};
    const std::array<float, 2> stiffness = {1.0f, 0.5f};
    for (std::size_t i = 0; i < 2; ++i) {
        World world;
        auto ground = makeGround(world);
        auto car = makeCar(world);
        run(world, 1.0f);
        car.forEachWheel([&](WheelCollider& w) {
            WheelFrictionCurve c = w.sidewaysFriction();
            c.stiffness = stiffness[i];
            w.setSidewaysFriction(c);
        });
        car.body->setVelocity({8, 0, 0});
        // One step, before the body rolls and shifts its load.
        world.step(kStep);
        lost[i] = 8.0f - car.body->velocity().x;
        // One step at stiffness 1 takes 0.75 x 9.81 x 0.02 = 0.147 m/s off the slide, and half of
        // that at stiffness 0.5. The tolerance is 5% of the loss itself, so the smaller case is
        // judged as strictly as the larger one.
        EXPECT_NEAR(lost[i], 0.75f * 9.81f * stiffness[i] * kStep, 0.05f * lost[i])
            << "stiffness " << stiffness[i];
    }
    // Compares the two runs directly, so halving the stiffness must halve the loss even if both
    // runs err by the same share.
    EXPECT_NEAR(lost[1] / lost[0], 0.5f, 0.05f);
}

TEST(WheelColliderTest, AirborneWheelReportsNoGroundAndKeepsSpinning) {
    World world;
    auto car = makeCar(world, {0, 50, 0});
    car.body->setUseGravity(false);
    WheelCollider& w = car.rearLeft();
    w.setMotorTorque(200.0f);
    run(world, 0.5f);
    EXPECT_FALSE(w.isGrounded());
    WheelHit hit;
    // Filled in beforehand so the failed call has something to clear. Without contact the record
    // must come back empty, not with the values of an earlier hit.
    hit.forwardSlip = 5.0f;
    EXPECT_FALSE(w.GetGroundHit(hit));
    EXPECT_EQ(hit.forwardSlip, 0.0f);
    EXPECT_EQ(hit.sidewaysSlip, 0.0f);
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.point, Vector3::zero());
    // With nothing to press it in, the suspension hangs at full extension, which reads as exactly
    // 1.
    EXPECT_EQ(w.travel(), 1.0f);
    const float spinning = w.rpm();
    EXPECT_GT(spinning, 0.0f);
    // Coasting: only the damping slows it.
    w.setMotorTorque(0.0f);
    run(world, 0.5f);
    // The damping rate of 1 against an inertia of 6.125 leaves about 92% of the spin after half a
    // second, so the wheel must slow, but by much less than half.
    EXPECT_GT(w.rpm(), 0.5f * spinning);
    EXPECT_LT(w.rpm(), spinning);
}

// Off the ground the wheel is a plain flywheel with inertia 6.125 kg m^2. A torque of 300 N m for
// half a second gives 24.5 rad/s or 234 rpm; afterwards the spin decays by exp(-rate x t /
// inertia), which keeps 92% at rate 1 and 44% at rate 10.
TEST(WheelColliderTest, TorqueSpinsAFreeWheelThroughItsInertiaAndDampingSlowsIt) {
    // Spin inertia 0.5 m r^2 with the test wheel's 100 kg and 0.35 m.
    const float inertia = 0.5f * 100.0f * 0.35f * 0.35f;
    for (float rate : {0.0f, 1.0f, 10.0f}) {
        World world;
        auto car = makeCar(world, {0, 50, 0});
        car.body->setUseGravity(false);
        WheelCollider& w = car.rearLeft();
        // No damping during the spin-up, so the starting speed follows from torque and inertia
        // alone and is the same for all three rates.
        w.setWheelDampingRate(0.0f);
        w.setMotorTorque(300.0f);
        run(world, 0.5f);
        w.setMotorTorque(0.0f);
        w.setWheelDampingRate(rate);
        const float start = w.rpm();
        // Spun up by the torque alone through that inertia.
        EXPECT_NEAR(start, 300.0f * 0.5f / inertia * 60.0f / (2.0f * math::kPi), 0.01f * start);
        run(world, 0.5f);
        EXPECT_NEAR(w.rpm(), start * std::exp(-rate * 0.5f / inertia), 0.01f * start)
            << "rate " << rate;
    }
}

// The spin is near 40 rad/s, while a brake of 100,000 N m could change it by over 300 rad/s within
// one step. Applied as an ordinary opposing torque it would throw the wheel into reverse, so it
// may take away no more spin than there is.
TEST(WheelColliderTest, BrakeNeverReversesTheSpin) {
    World world;
    auto car = makeCar(world, {0, 50, 0});
    car.body->setUseGravity(false);
    WheelCollider& w = car.rearLeft();
    w.setMotorTorque(500.0f);
    run(world, 0.5f);
    ASSERT_GT(w.rpm(), 0.0f);
    w.setMotorTorque(0.0f);
    w.setBrakeTorque(100000.0f);
    run(world, 0.5f, [&] { EXPECT_GE(w.rpm(), 0.0f); });
    EXPECT_EQ(w.rpm(), 0.0f);
    // A weaker drive than the brake cannot turn it either way.
    w.setMotorTorque(-500.0f);
    run(world, 0.5f);
    EXPECT_EQ(w.rpm(), 0.0f);
}

// Positive angles steer towards +x, and path, yaw and heading must all agree on it. Rolling
// without slip, axles 2.7 m apart at 15 degrees would follow a circle of about 10 m at 1 rad/s;
// the bounds ask for only a small part of that, so they settle the direction and leave the amount
// open.
TEST(WheelColliderTest, PositiveSteerTurnsTheCarRight) {
    World world;
    auto ground = makeGround(world);
    auto car = makeCar(world);
    run(world, 1.0f);
    car.body->setVelocity({0, 0, 10});
    car.frontLeft().setSteerAngle(15.0f);
    car.frontRight().setSteerAngle(15.0f);
    run(world, 1.0f);
    EXPECT_GT(car.body->position().x, 0.5f);
    EXPECT_GT(car.body->angularVelocity().y, 0.1f);  // yaw towards +x
    const Vector3 heading = car.body->rotation() * Vector3::forward();
    EXPECT_GT(heading.x, 0.1f);
}

TEST(WheelColliderTest, HigherForceApplicationPointRollsTheBodyLessInACorner) {
    const std::array<float, 3> heights = {0.0f, 0.4f, 0.8f};
    std::array<float, 3> rolls{};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        World world;
        auto ground = makeGround(world);
        auto car = makeCar(world);
        // Raises the point where tyre forces act on the body. The centre of mass rides about 0.8 m
        // above the ground, so the three heights leave a lever arm of about 0.8, 0.4 and 0 m for
        // the cornering force to roll the body with.
        car.forEachWheel([&](WheelCollider& w) { w.setForceAppPointDistance(heights[i]); });
        run(world, 1.0f);
        car.body->setVelocity({0, 0, 12});
        car.frontLeft().setSteerAngle(12.0f);
        car.frontRight().setSteerAngle(12.0f);
        run(world, 1.0f);
        // Turning right, the body leans out of the corner: its right side rises.
        rolls[i] = (car.body->rotation() * Vector3::right()).y;
        // The height of the body's right axis is the sine of its lean: 0.05 is about 2.9 degrees.
        // A small negative value is allowed because at the greatest height the lean is nearly
        // nothing.
        EXPECT_GT(rolls[i], -0.001f) << "height " << heights[i];
    }
    // At the ground the tyre forces lean the car by several degrees; raised to about the
    // centre of mass they hardly lean it at all.
    EXPECT_GT(rolls[0], 0.05f);
    EXPECT_LT(rolls[1], rolls[0] - 0.02f);
    EXPECT_LT(rolls[2], rolls[1] - 0.02f);
}

// A bad number in any one setting must not spread into the body's pose or the wheel's spin, from
// where later steps would carry it on. What the wheel uses in its place is left open; only finite
// results are asked for.
TEST(WheelColliderTest, NonFiniteSettingsLeaveTheCarFinite) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // The setters differ in name and number of arguments, so each case carries a function. The
        // lambdas refer to nan and inf by reference, which is fine while both outlive the table.
        std::function<void(WheelCollider&)> apply;
    } cases[] = {
        {"force point", [&](WheelCollider& w) { w.setForceAppPointDistance(nan); }},
        {"radius", [&](WheelCollider& w) { w.setRadius(inf); }},
        {"travel", [&](WheelCollider& w) { w.setSuspensionDistance(nan); }},
        {"spring",
         [&](WheelCollider& w) {
             w.setSuspensionSpring({nan, inf, nan});
         }},
        {"mass", [&](WheelCollider& w) { w.setMass(nan); }},
        {"damping", [&](WheelCollider& w) { w.setWheelDampingRate(inf); }},
        {"torques",
         [&](WheelCollider& w) {
             w.setMotorTorque(nan);
             w.setBrakeTorque(nan);
         }},
        {"steer", [&](WheelCollider& w) { w.setSteerAngle(inf); }},
        {"scale", [&](WheelCollider& w) { w.setScale(nan); }},
        {"centre",
         [&](WheelCollider& w) {
             w.setCenter({nan, 0, inf});
         }},
        {"curves",
         [&](WheelCollider& w) {
             w.setForwardFriction({nan, inf, nan, nan, nan});
             w.setSidewaysFriction({inf, nan, inf, nan, inf});
         }},
    };
    for (const Case& c : cases) {
        World world;
        auto ground = makeGround(world);
        auto car = makeCar(world);
        run(world, 0.5f);
        // Moving forward and sideways at once makes both friction curves and the spin take part,
        // so a spoilt value in either has a chance to show.
        car.body->setVelocity({1, 0, 5});
        car.forEachWheel(c.apply);
        run(world, 1.0f);
        const Vector3 p = car.body->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
        EXPECT_TRUE(std::isfinite(car.body->angularVelocity().magnitude())) << c.name;
        car.forEachWheel([&](WheelCollider& w) {
            EXPECT_TRUE(std::isfinite(w.rpm())) << c.name;
            WheelHit hit;
            // The return value is ignored, because a wheel with odd settings may well have lost
            // the ground; the record is then cleared to zeros, which are finite too.
            w.GetGroundHit(hit);
            EXPECT_TRUE(std::isfinite(hit.forwardSlip) && std::isfinite(hit.sidewaysSlip))
                << c.name;
        });
    }
}

// The crate, set 10 m aside, is the control: it shows that six quiet seconds are enough for a body
// to fall asleep. The car is just as still but must stay awake, so that a torque set on a wheel
// later moves it without a separate wake-up call.
TEST(WheelColliderTest, BodyOnWheelsNeverFallsAsleep) {
    World world;
    auto ground = makeGround(world);
    auto car = makeCar(world);
    auto crate = world.createBody(10.0f);
    auto crateBox = world.createCollider(BoxShape{});
    crateBox->attach(crate.get());
    crate->setPose({10, 0.5f, 0}, Quaternion::identity());
    run(world, 6.0f);
    EXPECT_TRUE(crate->isSleeping());
    EXPECT_FALSE(car.body->isSleeping());
    car.rearLeft().setMotorTorque(500.0f);
    car.rearRight().setMotorTorque(500.0f);
    run(world, 0.5f);
    // Two rear wheels at 500 N m push with about 2,900 N, enough for some 0.8 m/s in this half
    // second, so 0.3 is reached only if the car responds promptly.
    EXPECT_GT(forwardSpeed(*car.body), 0.3f);
}

// Switching the wheels off under a standing car must drop their support and their ground contact
// at once. The body then falls from its resting height of about 0.8 m to 0.5 m, half the height of
// its box.
TEST(WheelColliderTest, DisabledWheelDoesNotCarryTheCar) {
    World world;
    auto ground = makeGround(world);
    auto car = makeCar(world);
    run(world, 1.0f);
    car.forEachWheel([](WheelCollider& w) { w.setEnabled(false); });
    run(world, 1.0f);
    EXPECT_FALSE(car.frontLeft().isGrounded());
    // The body sinks onto its own box.
    EXPECT_NEAR(car.body->position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace engine::physics
