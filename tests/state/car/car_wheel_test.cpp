/*
 * Puts a spawned car into a known state and checks what its wheels make of it: torque, braking,
 * steering, grip, skid marks, sound and the pose of the models. WheelFixture sets up the scene for
 * every test but the one that must edit the prefab before the car spawns. Tests of exact
 * arithmetic write the car's fields and call the wheels' steps directly, so no scene frame runs in
 * between. Tests of behaviour push the body or hold a pedal and advance the scene, writing a held
 * pedal again before each frame. Drift mode is a static flag on TheManager, so tests set it first
 * and then call SetProperBehaviourSettings on each wheel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/media/audio/audio_source.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "state/car/car_part_holders.h"
#include "state/car/drift_friction.h"
#include "state/car/kelvo_skidmarks.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

using engine::physics::WheelFrictionCurve;
using engine::physics::WheelHit;

// The reference car after its first frame, with its engine running and the driving scene's
// controls writing the inputs.
struct WheelFixture {
    // Declared before car, which points at the car this scene spawned and is of use only while the
    // scene lives.
    CarScene scene;
    Kelvo_CarControllerV3* car = nullptr;

    // The order matters: the car must exist before the controls are switched on, and the one frame
    // then runs with both in place, so tests begin from an initialised car.
    WheelFixture() {
        car = &scene.SpawnCar();
        scene.UseMobileControls();
        scene.frames(1);
    }
    Kelvo_WheelCollider& fl() { return *car->FrontLeftWheelCollider; }
    Kelvo_WheelCollider& fr() { return *car->FrontRightWheelCollider; }
    Kelvo_WheelCollider& rl() { return *car->RearLeftWheelCollider; }
    Kelvo_WheelCollider& rr() { return *car->RearRightWheelCollider; }
    // Runs every wheel's frame step once.
    void WheelFrameSteps() {
        // Calls Update directly instead of advancing the scene, so values a test has just written
        // to the car reach the wheels unchanged.
        for (Kelvo_WheelCollider* wheel : scene.wheels()) {
            wheel->Update();
        }
    }
    // Replaces the whole linear velocity, so any sideways or vertical motion is dropped, while the
    // angular velocity stays. Takes metres per second; callers with km/h divide by 3.6 first.
    void SetForwardSpeed(float metresPerSecond) {
        scene.body().setVelocity(car->transform().forward() * metresPerSecond);
    }
};

// The plain row worked through: engineTorque 2000 × (1 − clutch 0.25) × gear curve 2 = 3000, of
// which all-wheel drive gives each wheel half, 1500. Boost multiplies that: 1500 × 2.51 = 3765.
// With a bias of 100 the rears take the full 3000 and the fronts nothing.
TEST(CarWheel, MotorTorqueFollowsDriveTypeGearCurveClutchGasAndBoost) {
    struct Case {
        std::string name;
        WheelType drive = WheelType::AWD;
        float boost = 1.0f;
        // Boost needs enough of this as well as useNOS: with 50 the multiplier applies, with 3 the
        // torque stays at the plain 1500.
        float nos = 100.0f;
        bool useNos = false;
        // Written to car.speed only; the body itself stays at rest, so the row at 250 tests the
        // cut-off and not real motion.
        float speed = 0.0f;
        bool engineOn = true;
        int direction = 1;
        float front, rear;
    };
    // Each row changes one condition from the plain one, so a failing name points at the factor
    // that broke. In the last row only the sign differs, as reverse gives the same 1500 backwards.
    const Case cases[] = {
        {"plain", WheelType::AWD, 1.0f, 100.0f, false, 0.0f, true, 1, 1500.0f, 1500.0f},
        {"boost", WheelType::AWD, 2.51f, 50.0f, true, 0.0f, true, 1, 3765.0f, 3765.0f},
        {"boost, empty tank", WheelType::AWD, 2.51f, 3.0f, true, 0.0f, true, 1, 1500.0f, 1500.0f},
        {"above top speed", WheelType::AWD, 1.0f, 100.0f, false, 250.0f, true, 1, 0.0f, 0.0f},
        {"engine off", WheelType::AWD, 1.0f, 100.0f, false, 0.0f, false, 1, 0.0f, 0.0f},
        {"biased to the rear", WheelType::BIASED, 1.0f, 100.0f, false, 0.0f, true, 1, 0.0f,
         3000.0f},
        {"reverse", WheelType::AWD, 1.0f, 100.0f, false, 0.0f, true, -1, -1500.0f, -1500.0f},
    };
    for (const Case& c : cases) {
        // A new car for each row keeps torque, gear and boost state of one case out of the next.
        WheelFixture f;
        Kelvo_CarControllerV3& car = *f.car;
        car._wheelTypeChoise = c.drive;
        car.engineTorque = 2000.0f;
        car.biasedWheelTorque = 100.0f;
        // Traction control is off so that it can't trim the torque the row expects.
        car.TCS = false;
        car.clutchInput = 0.25f;
        car.currentGear = 0;
        car.direction = c.direction;
        // In reverse the brake pedal is the throttle.
        car.gasInput = c.direction == 1 ? 1.0f : 0.0f;
        car.brakeInput = c.direction == 1 ? 0.0f : 1.0f;
        car.boostInput = c.boost;
        car.useNOS = c.useNos;
        car.NoS = c.nos;
        car.speed = c.speed;
        car.engineRunning = c.engineOn;
        car.fuelInput = 1.0f;
        for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
            wheel->wheelRPMToSpeed = 0.0f;  // the first gear's curve gives 2 there
        }
        // All inputs must be in place before this, because the torque is worked out from them
        // inside the step.
        f.WheelFrameSteps();
        EXPECT_NEAR(f.fl().wheelCollider()->motorTorque(), c.front, 0.5f) << c.name;
        EXPECT_NEAR(f.fr().wheelCollider()->motorTorque(), c.front, 0.5f) << c.name;
        EXPECT_NEAR(f.rl().wheelCollider()->motorTorque(), c.rear, 0.5f) << c.name;
        EXPECT_NEAR(f.rr().wheelCollider()->motorTorque(), c.rear, 0.5f) << c.name;
    }
}

// The three stages share one car and build on each other: the second keeps the pedal down from the
// first, and the third has to release both brakes before the stability torque can be read alone.
TEST(CarWheel, PedalHandbrakeAndStabilityBraking) {
    WheelFixture f;
    Kelvo_CarControllerV3& car = *f.car;
    car.brakeTorque = 5000.0f;
    // Both aids are off so that the torques come from the pedal alone: the full 5000 at the fronts
    // and half of it, 2500, at the rears.
    car.ABS = false;
    car.ESP = false;
    car.brakeInput = 1.0f;
    car.handbrakeInput = 0.0f;
    f.WheelFrameSteps();
    EXPECT_FLOAT_EQ(f.fl().wheelCollider()->brakeTorque(), 5000.0f);
    EXPECT_FLOAT_EQ(f.fr().wheelCollider()->brakeTorque(), 5000.0f);
    EXPECT_FLOAT_EQ(f.rl().wheelCollider()->brakeTorque(), 2500.0f);
    EXPECT_FLOAT_EQ(f.rr().wheelCollider()->brakeTorque(), 2500.0f);

    // The handbrake takes the rears; the fronts keep what they had.
    car.handbrakeInput = 1.0f;
    // The pedal is still fully down here. The rears rise from 2500 to 7500, one and a half times
    // brakeTorque, and the fronts must not change.
    f.WheelFrameSteps();
    EXPECT_FLOAT_EQ(f.rl().wheelCollider()->brakeTorque(), 7500.0f);
    EXPECT_FLOAT_EQ(f.rr().wheelCollider()->brakeTorque(), 7500.0f);
    EXPECT_FLOAT_EQ(f.fl().wheelCollider()->brakeTorque(), 5000.0f);
    EXPECT_FLOAT_EQ(f.fr().wheelCollider()->brakeTorque(), 5000.0f);

    // Understeer brakes a rear wheel, oversteer a front one, on the side the slip says.
    car.handbrakeInput = 0.0f;
    car.brakeInput = 0.0f;
    car.ESP = true;
    car.underSteering = true;
    car.overSteering = true;
    // Both slips are positive, which picks the right-hand wheels. The expected 375 is a quarter of
    // 5000 × 0.3, and the left-hand wheels must read exactly zero.
    car.frontSlip = 0.3f;
    car.rearSlip = 0.3f;
    f.WheelFrameSteps();
    EXPECT_FLOAT_EQ(f.rl().wheelCollider()->brakeTorque(), 0.0f);
    EXPECT_FLOAT_EQ(f.rr().wheelCollider()->brakeTorque(), 375.0f);
    EXPECT_FLOAT_EQ(f.fl().wheelCollider()->brakeTorque(), 0.0f);
    EXPECT_FLOAT_EQ(f.fr().wheelCollider()->brakeTorque(), 375.0f);
}

// Runs the same launch and stop with the aids on and off. The run without them proves that the
// manoeuvre really makes the wheels slip, so the flags in the other run answer to slip and not
// merely to the pedals.
TEST(CarWheel, TractionControlAndAntiLockActOnRealSlip) {
    for (const bool aids : {true, false}) {
        WheelFixture f;
        Kelvo_CarControllerV3& car = *f.car;
        car.TCS = aids;
        car.ABS = aids;
        f.scene.StartEngine();
        bool tcs = false;
        for (int frame = 0; frame < 240; ++frame) {
            car.gasInput = 1.0f;
            f.scene.frames(1);
            // Latched over the whole launch, because the aid may act in some frames and not in
            // others; the test asks only whether it ever did.
            tcs = tcs || car.TCSAct;
        }
        EXPECT_EQ(tcs, aids);
        // A full stop from speed locks the wheels without the anti-lock aid.
        bool abs = false;
        float slip = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            car.gasInput = 0.0f;
            car.brakeInput = 1.0f;
            car.brakeTorque = 8000.0f;
            f.scene.frames(1);
            abs = abs || car.ABSAct;
            WheelHit hit;
            // Braking slip is negative, so the loop keeps the minimum. It starts at 0, which means
            // a run with no braking slip can't pass the −0.35 check below.
            f.fl().wheelCollider()->GetGroundHit(hit);
            slip = std::min(slip, hit.forwardSlip);
        }
        EXPECT_EQ(abs, aids);
        if (!aids) {
            EXPECT_LT(slip, -0.35f);
        }
    }
}

TEST(CarWheel, FrontWheelsSteerAndCounterSteerOnlyAboveFirstGear) {
    WheelFixture f;
    Kelvo_CarControllerV3& car = *f.car;
    // Steering input times angle gives 0.5 × 40 = 20 degrees at the fronts, and the rears stay
    // straight. driftAngle is set from the start but must have no effect while currentGear is 0.
    car._steerInput = 0.5f;
    car.steerAngle = 40.0f;
    car.driftAngle = 0.6f;
    car.currentGear = 0;
    f.WheelFrameSteps();
    EXPECT_FLOAT_EQ(f.fl().wheelCollider()->steerAngle(), 20.0f);
    EXPECT_FLOAT_EQ(f.fr().wheelCollider()->steerAngle(), 20.0f);
    EXPECT_FLOAT_EQ(f.rl().wheelCollider()->steerAngle(), 0.0f);
    // In this gear driftAngle is added to the steering: 20 + 0.6 = 20.6.
    car.currentGear = 2;
    f.WheelFrameSteps();
    EXPECT_FLOAT_EQ(f.fl().wheelCollider()->steerAngle(), 20.6f);
}

// Ties the sign of the steering input to the world axes through the whole simulation: positive
// input has to move the car towards +x and raise its yaw.
TEST(CarWheel, SteeringRightTurnsTheCarTowardsPlusX) {
    WheelFixture f;
    f.scene.StartEngine();
    f.scene.seconds(0.5f);
    for (int frame = 0; frame < 180; ++frame) {
        f.car->gasInput = 0.6f;
        // The car drives straight up to frame 60 to gain speed, then holds full lock for the
        // remaining 119 frames.
        f.car->steerInput = frame > 60 ? 1.0f : 0.0f;
        f.scene.frames(1);
    }
    EXPECT_GT(f.car->transform().position().x, 1.0f);
    const float yaw = f.car->transform().eulerAngles().y;
    EXPECT_GT(yaw, 10.0f);
    // The upper bound matters as much as the lower one: where yaw is reported from 0 to 360, a
    // slight left turn reads close to 360 and would pass the lower check alone.
    EXPECT_LT(yaw, 180.0f);
}

TEST(CarWheel, ForwardGripStiffensBetweenSixteenAndThirtyFourKmhOnTheDefaultGround) {
    WheelFixture f;
    // The assembly makes the car four-wheel drive after the wheels took the template's
    // rear-wheel drive grip.
    f.car->_wheelTypeChoise = WheelType::AWD;
    // Gives the car a second to settle on its suspension, so that the wheels are on the ground
    // when the speeds are set.
    f.scene.seconds(1.0f);
    struct Case {
        float kmh, front, rear;
    };
    // 20 km/h is 5.56 m/s and 50 km/h is 13.89 m/s. Only the rears stiffen, from 1.0 to 1.1; the
    // fronts hold 1.0 at both speeds.
    for (const Case c : {Case{20.0f, 1.0f, 1.0f}, Case{50.0f, 1.0f, 1.1f}}) {
        f.SetForwardSpeed(c.kmh / 3.6f);
        f.scene.frames(2);
        EXPECT_FLOAT_EQ(f.fl().wheelCollider()->forwardFriction().stiffness, c.front) << c.kmh;
        EXPECT_FLOAT_EQ(f.fr().wheelCollider()->forwardFriction().stiffness, c.front) << c.kmh;
        EXPECT_FLOAT_EQ(f.rl().wheelCollider()->forwardFriction().stiffness, c.rear) << c.kmh;
        EXPECT_FLOAT_EQ(f.rr().wheelCollider()->forwardFriction().stiffness, c.rear) << c.kmh;
    }
}

// Goes through a full cycle: enter drift mode, let the curves fall with sideways speed, then leave
// and get the starting curves back exactly. The last part would fail if the lowered values were
// ever kept as the starting ones.
TEST(CarWheel, DriftModeTakesTheDriftCurvesAndLowersThemWithSidewaysSpeed) {
    WheelFixture f;
    f.scene.seconds(1.0f);
    // The template's curves and application point.
    const WheelFrictionCurve startForward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    const WheelFrictionCurve startSideways{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    const float startApplication = 0.1f;

    // Setting the flag is not enough in itself; each wheel takes the drift curves in the call to
    // SetProperBehaviourSettings below.
    TheManager::driftMode = true;
    for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
        wheel->SetProperBehaviourSettings();
        const WheelFrictionCurve forward = wheel->wheelCollider()->forwardFriction();
        const WheelFrictionCurve sideways = wheel->wheelCollider()->sidewaysFriction();
        EXPECT_EQ(forward.extremumSlip, 0.25f);
        EXPECT_EQ(forward.asymptoteSlip, 0.8f);
        EXPECT_EQ(sideways.extremumSlip, 0.4f);
        EXPECT_EQ(sideways.asymptoteSlip, 0.5f);
        EXPECT_EQ(wheel->wheelCollider()->forceAppPointDistance(),
                  engine::math::clamp(startApplication, 0.1f, 1.0f));
    }

    struct Expected {
        float frontForward[2], frontSideways[2], rearForward[2], rearSideways[2];
    };
    struct Case {
        float sidewaysSpeed;
        Expected values;
    };
    // With q = speed² / 100, extremum values are 1 − q and asymptote values 0.75 − q / 2, each
    // held above a floor. At 5 m/s q is 0.25, giving 0.75 and 0.625. At 10 m/s q is 1, giving 0
    // and 0.25, so the front forward pair becomes its floor 0.1 and 0.25. The other floors are 0.5
    // for front sideways, 0.75 for rear forward and 0.45 for rear sideways.
    const Case cases[] = {
        {10.0f, {{0.1f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}, {0.45f, 0.45f}}},
        {5.0f, {{0.75f, 0.625f}, {0.75f, 0.625f}, {0.75f, 0.75f}, {0.75f, 0.625f}}},
    };
    for (const Case& c : cases) {
        // Purely sideways in the car's own frame. Frictions is called straight afterwards with no
        // frame in between, so the speed can't decay before it is read.
        f.scene.body().setVelocity(f.car->transform().right() * c.sidewaysSpeed);
        for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
            wheel->Frictions();
        }
        auto check = [&](Kelvo_WheelCollider& wheel, const float(&forward)[2],
                         const float(&sideways)[2], float sidewaysStiffness) {
            const WheelFrictionCurve fw = wheel.wheelCollider()->forwardFriction();
            const WheelFrictionCurve sw = wheel.wheelCollider()->sidewaysFriction();
            EXPECT_FLOAT_EQ(fw.extremumValue, forward[0]) << c.sidewaysSpeed;
            EXPECT_FLOAT_EQ(fw.asymptoteValue, forward[1]) << c.sidewaysSpeed;
            EXPECT_FLOAT_EQ(sw.extremumValue, sideways[0]) << c.sidewaysSpeed;
            EXPECT_FLOAT_EQ(sw.asymptoteValue, sideways[1]) << c.sidewaysSpeed;
            EXPECT_FLOAT_EQ(sw.stiffness, sidewaysStiffness) << c.sidewaysSpeed;
        };
        check(f.fl(), c.values.frontForward, c.values.frontSideways, 1.0f);
        check(f.fr(), c.values.frontForward, c.values.frontSideways, 1.0f);
        // The rears get half the sideways stiffness of the fronts, whatever the speed.
        check(f.rl(), c.values.rearForward, c.values.rearSideways, 0.5f);
        check(f.rr(), c.values.rearForward, c.values.rearSideways, 0.5f);
    }

    TheManager::driftMode = false;
    for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
        wheel->SetProperBehaviourSettings();
        // Exact equality is intended: the stored curves must come back untouched, not be worked
        // out again.
        EXPECT_EQ(wheel->wheelCollider()->forwardFriction(), startForward);
        EXPECT_EQ(wheel->wheelCollider()->sidewaysFriction(), startSideways);
        EXPECT_EQ(wheel->wheelCollider()->forceAppPointDistance(), startApplication);
    }
}

// Checks that a freely rolling wheel turns at the speed of the road. The car accelerates past the
// target and coasts down to it, so the readings are taken without drive torque.
TEST(CarWheel, CoastingAtSeventyTwoKmhRollsFreelyWithoutSlipOrMarks) {
    WheelFixture f;
    f.scene.StartEngine();
    ASSERT_TRUE(f.scene.framesUntil(
        [&] {
            f.car->gasInput = 1.0f;
            return f.car->speed >= 73.0f;
        },
        1800));
    f.car->gasInput = 0.0f;
    // Stops the test here if the wheel has no skidmarks object, since its count is read through it
    // below.
    ASSERT_TRUE(f.fl().skidmarks);
    // Leaves a few frames after the throttle closes, so that marks still being laid by the launch
    // are counted before the baseline is taken.
    f.scene.frames(6);
    // Setting off spun the rear wheels; coasting lays nothing more.
    const int marks = f.fl().skidmarks->numMarks();
    ASSERT_TRUE(f.scene.framesUntil([&] { return f.car->speed <= 72.2f; }, 600));
    const float speed = f.scene.body().velocity().magnitude();
    // 72.2 km/h is 20.06 m/s, so the body speed is inside this band when the wait ends, and the
    // fixed figures below hold.
    ASSERT_NEAR(speed, 20.0f, 0.1f);
    for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
        // A wheel of radius 0.35 turns 20 × 60 / (2π × 0.35) ≈ 545.7 times a minute at 20 m/s.
        EXPECT_NEAR(wheel->RPM(), 545.7f, 545.7f * 0.02f) << wheel->gameObject().name();
        EXPECT_NEAR(wheel->wheelRPMToSpeed, 65.9f, 65.9f * 0.02f);
        // wheelRPMToSpeed reads lower than the true speed: 0.9147 × 72 km/h ≈ 65.9. This check
        // uses the measured speed, the one above the nominal one.
        EXPECT_NEAR(wheel->wheelRPMToSpeed, 0.9147f * speed * 3.6f, 0.9147f * speed * 3.6f * 0.02f);
        WheelHit hit;
        ASSERT_TRUE(wheel->wheelCollider()->GetGroundHit(hit));
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.02f);
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.02f);
    }
    EXPECT_FALSE(f.car->driftingNow);
    EXPECT_EQ(f.fl().skidmarks->numMarks(), marks);
}

// A car without control must hold its place instead of creeping. The first second lets it settle,
// so that only drift over the next five is measured.
TEST(CarWheel, HeldCarStandsStillWithoutSlip) {
    WheelFixture f;
    f.car->canControl = false;
    f.scene.seconds(1.0f);
    const engine::Vector3 start = f.car->transform().position();
    f.scene.seconds(5.0f);
    engine::Vector3 moved = f.car->transform().position() - start;
    // Height is left out, because the suspension may still move the body up or down.
    moved.y = 0.0f;
    EXPECT_LT(moved.magnitude(), 0.01f);
    EXPECT_TRUE(f.car->sleepingRigid);
    for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
        WheelHit hit;
        ASSERT_TRUE(wheel->wheelCollider()->GetGroundHit(hit));
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.01f);
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.01f);
    }
}

// Follows one slide from start to finish on the rear right wheel: slip builds, marks and sound
// begin, then the car is stopped and both must end.
TEST(CarWheel, HandbrakeSlideLaysSkidmarksAndPlaysTheSkidSound) {
    WheelFixture f;
    f.scene.seconds(1.0f);
    f.SetForwardSpeed(20.0f);
    // The yaw turns the car away from its direction of travel, and the handbrake then keeps the
    // rears sliding.
    f.scene.body().setAngularVelocity({0.0f, 1.5f, 0.0f});
    bool slid = false;
    for (int frame = 0; frame < 60 && !slid; ++frame) {
        f.car->handbrakeInput = 1.0f;
        f.scene.frames(1);
        WheelHit hit;
        f.rr().wheelCollider()->GetGroundHit(hit);
        slid = f.rr().wheelSlipAmountSideways > 0.25f;
    }
    ASSERT_TRUE(slid);
    // Gives marks and sound a few frames to follow once the slip has passed 0.25.
    f.scene.frames(3);
    EXPECT_GT(f.rr().skidmarks->numMarks(), 0);
    // An index of zero or more means that a trail is in progress; −1, checked at the end, means
    // that the next mark would start a new one.
    EXPECT_GE(f.rr().lastSkidmark, 0);
    const engine::AudioSource* skid = f.rr().audioSource.get();
    ASSERT_NE(skid, nullptr);
    EXPECT_TRUE(skid->isPlaying());
    EXPECT_GT(skid->volume, 0.0f);

    // Stopped, the trail ends and the sound fades out, stopping once it is down to 0.05.
    f.scene.body().setVelocity({});
    f.scene.body().setAngularVelocity({});
    float lastVolume = skid->volume;
    ASSERT_TRUE(f.scene.framesUntil(
        [&] {
            // Checked in every polled frame, so the fade may never rise again on its way down; the
            // small margin absorbs rounding.
            EXPECT_LE(skid->volume, lastVolume + 1e-6f);
            lastVolume = skid->volume;
            return !skid->isPlaying();
        },
        300));
    EXPECT_LE(skid->volume, 0.05f);
    EXPECT_EQ(f.rr().lastSkidmark, -1);
}

TEST(CarWheel, CamberTiltsTheModelsOppositeWaysAndLeavesTheColliderStraight) {
    WheelFixture f;
    for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
        wheel->camber = 6.0f;
    }
    // The car has to be moving, because a resting car leaves its wheel models as they are.
    f.SetForwardSpeed(1.0f);
    f.scene.frames(2);
    auto roll = [](Kelvo_WheelCollider& wheel) {
        return wheel.wheelModel->right().y;  // the model's axle leaves the horizontal
    };
    // A height of 0.05 in a unit vector is a tilt of about 2.9 degrees, enough to tell camber from
    // noise.
    EXPECT_GT(std::fabs(roll(f.fl())), 0.05f);
    EXPECT_NEAR(roll(f.fl()), -roll(f.fr()), 1e-3f);
    for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
        // The tilt is for show only: a rotated collider would change the direction of the
        // suspension and tyre forces.
        EXPECT_EQ(wheel->transform().localRotation(), engine::Quaternion::identity());
    }
}

// Fixes the sign of sidewaysSlip, which code that picks a side depends on. The largest value is
// kept, so a slide to the left, being negative, can't satisfy the check.
TEST(CarWheel, RearSlidingToTheRightReadsAsPositiveSidewaysSlip) {
    WheelFixture f;
    f.scene.seconds(1.0f);
    f.SetForwardSpeed(20.0f);
    // Yawing left: the tail swings out to the right.
    f.scene.body().setAngularVelocity({0.0f, -2.5f, 0.0f});
    float slip = 0.0f;
    for (int frame = 0; frame < 15; ++frame) {
        f.car->handbrakeInput = 1.0f;
        f.scene.frames(1);
        WheelHit hit;
        f.rr().wheelCollider()->GetGroundHit(hit);
        slip = std::max(slip, hit.sidewaysSlip);
    }
    EXPECT_GT(slip, 0.25f);
}

TEST(CarWheel, MissingWheelModelIsReportedAndTheWheelSwitchesOff) {
    WheelFixture f;
    // Emptied after the first frame, so the wheel has to notice the loss while running. The
    // forward speed keeps the car from counting as resting.
    f.fl().wheelModel = {};
    f.SetForwardSpeed(5.0f);
    f.scene.frames(2);
    EXPECT_TRUE(
        f.scene.Logged("FrontLeftWheel wheel of the 010_Car is missing wheel model. "
                       "This wheel is disabled"));
    EXPECT_FALSE(f.fl().enabled());
}

// Drift mode keeps the force application point within 0.1 .. 1 and leaving it gives back the
// template's value exactly, whatever it was.
TEST(CarWheel, DriftModeClampsTheForceApplicationPointAndRestoresIt) {
    struct Case {
        float start, drift;
    };
    for (const Case c : {Case{0.05f, 0.1f}, Case{0.5f, 0.5f}, Case{1.5f, 1.0f}}) {
        CarScene scene;
        // The prefab is edited before SpawnCar, so the wheels take c.start as the template's
        // value. Each case has a scene of its own.
        engine::Handle<engine::GameObject> prefab =
            scene.engine().resources().loadObject("CarPrefabs/010_Car");
        for (const auto& wheel :
             prefab->componentsInChildren<engine::physics::WheelColliderComponent>(true)) {
            wheel->forceAppPointDistance = c.start;
        }
        scene.SpawnCar();
        scene.frames(1);
        // The second round matters. If the clamped value were stored as the starting one, a start
        // of 0.05 would come back as 0.1 once drift mode is left.
        for (const bool drift : {true, false, true, false}) {
            TheManager::driftMode = drift;
            for (Kelvo_WheelCollider* wheel : scene.wheels()) {
                wheel->SetProperBehaviourSettings();
                EXPECT_EQ(wheel->wheelCollider()->forceAppPointDistance(),
                          drift ? c.drift : c.start)
                    << c.start << " " << drift;
            }
            scene.frames(1);
        }
    }
}

// The wheel models stand on the ground through trigger volumes and hang at full travel in the
// air.
TEST(CarWheel, ModelsSitOnTheGroundThroughTriggersAndHangInTheAir) {
    WheelFixture f;
    engine::GameObject& zone = f.scene.engine().createObject("Zone");
    // The trigger fills the space from 0 to 0.2 above its object. If wheels took it for ground,
    // the models would stand higher than 0.35, the wheel's radius.
    auto& box = zone.AddComponent<engine::physics::BoxCollider>();
    box.isTrigger = true;
    box.center = {0.0f, 0.1f, 0.0f};
    box.size = {10.0f, 0.2f, 10.0f};
    // Called after the fields are set, so that the shape is built from the new size and trigger
    // flag.
    box.refreshShape();
    f.scene.seconds(2.0f);
    for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
        EXPECT_NEAR(wheel->wheelModel->position().y, 0.35f, 0.01f) << wheel->gameObject().name();
    }

    // Falling, so the car does not count as resting (a resting car leaves its models alone).
    f.car->transform().setPosition({0.0f, 20.0f, 0.0f});
    f.scene.body().setVelocity({0.0f, -1.0f, 0.0f});
    f.scene.frames(1);
    for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
        const auto* collider = wheel->wheelCollider();
        // Full travel puts the model one suspension distance below the collider's centre, measured
        // along the wheel's own up axis and not the world's.
        const engine::Vector3 hanging = wheel->transform().pointToWorld(collider->center()) -
                                        wheel->transform().up() * collider->suspensionDistance();
        const engine::Vector3 model = wheel->wheelModel->position();
        EXPECT_NEAR((model - hanging).magnitude(), 0.0f, 1e-4f) << wheel->gameObject().name();
    }
}

}  // namespace
}  // namespace car_test

namespace car_test {
namespace {

// The skid sound's pitch follows the car's part holder while it is loud; without one the
// source keeps its own pitch.
TEST(CarWheel, SkidPitchRisesFromTheCarsSkidPitchWithTheVolume) {
    for (const bool withKeeper : {true, false}) {
        WheelFixture f;
        if (withKeeper) {
            // Set before the slide starts, so the keeper is in place when the sound begins. The
            // pass without one leaves this line out and expects the pitch not to move.
            TheManager::refs.carKeeper = f.car->gameObject().component<CarKeeper>();
            ASSERT_TRUE(TheManager::refs.carKeeper);
        }
        f.scene.seconds(1.0f);
        f.SetForwardSpeed(20.0f);
        f.scene.body().setAngularVelocity({0.0f, 1.5f, 0.0f});
        const engine::AudioSource* skid = f.rr().audioSource.get();
        ASSERT_NE(skid, nullptr);
        // Taken before any skid, so the later comparison shows whether the slide changed the
        // pitch.
        const float restingPitch = skid->pitch;
        bool loud = false;
        for (int frame = 0; frame < 60 && !loud; ++frame) {
            f.car->handbrakeInput = 1.0f;
            f.scene.frames(1);
            loud = skid->isPlaying() && skid->volume > 0.2f;
        }
        ASSERT_TRUE(loud);
        if (withKeeper) {
            const float p = TheManager::refs.carKeeper->skidAudioPitch;
            // The pitch runs in a straight line from p at volume 0 to 0.9 at volume 1, so a volume
            // of 0.5 gives the midpoint. Louder than 1 counts as 1.
            EXPECT_NEAR(skid->pitch, p + (0.9f - p) * std::min(skid->volume, 1.0f), 0.02f);
            EXPECT_NE(skid->pitch, restingPitch);
        } else {
            EXPECT_EQ(skid->pitch, restingPitch);
        }
    }
}

}  // namespace
}  // namespace car_test
