/*
 * Spawns a car in a test scene and checks how it changes gear: automatically by speed, by held
 * brake, by key and by a directly started "ChangingGear" routine. A test sets the switches and
 * inputs, runs frames, then reads the car's public fields. A shift takes time: changingGear is
 * true while it runs, and currentGear and direction show the result only once it ends, so tests
 * wait longer than the delay before checking them. The later tests cover the per-gear tables and
 * the drift tuning applied at creation. Settings and TheManager are shared state reached outside
 * the car, so whether they are set before or after SpawnCar matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/media/canvas/canvas.h"
#include "state/car/gear_tables.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

// The driving display's shifting marker: an image with one child shown while shifting.
engine::GameObject& AddGearMarker(CarScene& scene) {
    engine::GameObject& marker = scene.engine().createObject("Gear Triangle");
    marker.AddComponent<engine::Image>();
    engine::GameObject& shifting = scene.engine().createObject("Shifting");
    shifting.transform().setParent(&marker.transform(), false);
    // Starts hidden, so finding it active later proves that the shift turned it on.
    shifting.SetActive(false);
    TheManager::refs.menuController->gearTriangle = engine::handleOf(marker);
    return marker;
}

// Turns the world velocity into the car's own axes and takes z, in m/s. The sign is kept, so
// reversing gives a negative value wherever the car points.
float ForwardSpeed(Kelvo_CarControllerV3& car) {
    return car.transform().directionToLocal(car.rigid->body().velocity()).z;
}

TEST(CarGearbox, ShiftsUpAtTheFirstStepAtTheTargetSpeedAndDownBelowEightyPercent) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    engine::GameObject& marker = AddGearMarker(scene);
    scene.StartEngine();
    // Top speed split over six gears gives 36.667 km/h for the first, and the target is 85 % of
    // that. Working it out here keeps the checks below independent of the car's own table.
    const float target = 220.0f / 6.0f * 0.85f;  // 31.167 km/h
    ASSERT_NEAR(car.targetSpeedForGear[0], target, 1e-3f);

    float previousSpeed = car.speed;
    const bool started = scene.framesUntil(
        [&] {
            // Tested before the speed is recorded, so on the frame that starts the shift
            // previousSpeed still holds the value from the frame before.
            if (car.changingGear) {
                return true;
            }
            previousSpeed = car.speed;
            car.gasInput = 1.0f;
            return false;
        },
        600);
    ASSERT_TRUE(started);
    // Frames of 1/60 s hold at most one physics step each: the shift started in the step
    // whose speed reached the target, and the step before was below it.
    EXPECT_GE(car.speed, target);
    EXPECT_LT(previousSpeed, target);
    // The old gear stays selected until the shift ends.
    EXPECT_EQ(car.currentGear, 0);
    EXPECT_TRUE(marker.childAt(0).activeSelf());
    EXPECT_FALSE(marker.component<engine::Image>()->enabled());

    // Every physics step during the shift drives nothing.
    for (int frame = 0; frame < 16; ++frame) {
        // Sixteen frames are about 0.27 s, just inside the 0.3 s shift delay, so the shift must
        // still be running in each of them. Full gas is applied to show that the shift itself
        // holds back the torque.
        car.gasInput = 1.0f;
        scene.frames(1);
        ASSERT_TRUE(car.changingGear) << "frame " << frame;
        EXPECT_EQ(car._gasInput(), 0.0f);
        for (Kelvo_WheelCollider* wheel : scene.wheels()) {
            EXPECT_EQ(wheel->wheelCollider()->motorTorque(), 0.0f);
        }
    }
    // The result is not checked here: if the shift were still running after ten more frames, the
    // gear check below would fail.
    scene.framesUntil([&] { return !car.changingGear; }, 10);
    EXPECT_EQ(car.currentGear, 1);
    EXPECT_EQ(car.direction, 1);
    EXPECT_FALSE(marker.childAt(0).activeSelf());
    EXPECT_TRUE(marker.component<engine::Image>()->enabled());

    // Coast (braking gently) in second gear: no downshift above 80 % of the first target.
    car.gasInput = 0.0f;
    const bool downshift = scene.framesUntil(
        [&] {
            if (car.changingGear) {
                return true;
            }
            car.brakeInput = 0.3f;
            // The threshold is 0.8 x 31.167 = 24.93 km/h. Half a km/h of slack lets a frame end
            // slightly under it, down to 24.43, before the shift is seen.
            EXPECT_GE(car.speed, 0.8f * target - 0.5f);
            return false;
        },
        1200);
    ASSERT_TRUE(downshift);
    EXPECT_LT(car.speed, 0.8f * target);
    EXPECT_EQ(car.currentGear, 1);
    scene.framesUntil([&] { return !car.changingGear; }, 30);
    EXPECT_EQ(car.currentGear, 0);
}

TEST(CarGearbox, BrakeHeldAtRestShiftsToReverseAndReleasingShiftsBack) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    scene.seconds(0.5f);

    car.brakeInput = 1.0f;
    ASSERT_TRUE(scene.framesUntil([&] { return car.changingGear; }, 5));
    EXPECT_EQ(car._gasInput(), 0.0f);
    // The shift lasts 0.3 s; the extra frame covers an end that falls right on a frame boundary.
    scene.seconds(0.3f);
    scene.frames(1);
    EXPECT_FALSE(car.changingGear);
    EXPECT_EQ(car.direction, -1);
    EXPECT_EQ(car.currentGear, 0);
    // In reverse the brake pedal drives and the gas pedal brakes.
    EXPECT_EQ(car._gasInput(), 1.0f);
    EXPECT_EQ(car._brakeInput(), 0.0f);

    // Gets well past -1 m/s first, so the loop below begins on the side where no shift back is
    // allowed.
    ASSERT_TRUE(scene.framesUntil([&] { return ForwardSpeed(car) < -3.0f; }, 600));
    car.brakeInput = 0.0f;
    car.gasInput = 1.0f;  // brakes while reversing
    // The gearbox reads the velocity at the start of its step: the shift back waits for a step
    // that starts above -1 m/s.
    bool shifting = false;
    for (int frame = 0; frame < 600 && !shifting; ++frame) {
        // Sampled before the frame runs, because that is the velocity the gearbox sees in the
        // frame's physics step.
        const float before = ForwardSpeed(car);
        scene.frames(1);
        shifting = car.changingGear;
        if (shifting) {
            EXPECT_GT(before, -1.0f);
        } else if (ForwardSpeed(car) != before) {
            // Frames that leave the velocity unchanged are skipped: they may have held no physics
            // step, so the gearbox had no chance to react.
            EXPECT_LE(before, -1.0f);
        }
    }
    ASSERT_TRUE(shifting);
    scene.seconds(0.3f);
    scene.frames(1);
    EXPECT_EQ(car.direction, 1);
    EXPECT_EQ(car.currentGear, 0);
}

TEST(CarGearbox, ShiftWithoutADrivingDisplayStillFinishes) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    TheManager::refs.menuController = {};
    // With automatic gears off, the only shift is the one the test starts itself.
    Kelvo_Settings::Instance()->useAutomaticGear = false;
    Kelvo_Settings::Instance()->useTelemetry = true;
    scene.frames(1);
    car.StartRoutine("ChangingGear", 2);
    // No frame has run since StartRoutine, so the routine's first part, up to its wait, runs
    // inside that call.
    EXPECT_TRUE(scene.Logged("Shifted to: 2"));
    EXPECT_TRUE(car.changingGear);
    scene.seconds(0.35f);
    EXPECT_FALSE(car.changingGear);
    EXPECT_EQ(car.currentGear, 2);
}

TEST(CarGearbox, GearCountBelowOneIsReportedAndOneGearIsUsed) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.frames(1);
    car.totalGears = 0;
    car.maxspeed = 180.0f;
    scene.frames(2);
    EXPECT_TRUE(scene.Logged("You are trying to set your vehicle gear to 0 or below!"));
    EXPECT_EQ(car.totalGears, 1);
    EXPECT_EQ(car.maxSpeedForGear.size(), 1u);
    // There is one target fewer than there are gears, since the last gear has nothing to shift up
    // to: one gear leaves none.
    EXPECT_TRUE(car.targetSpeedForGear.empty());
    EXPECT_EQ(car.engineTorqueCurve.size(), 1u);

    // One gear: the clutch works from the target the missing table entry would hold, and no
    // shift ever starts.
    scene.StartEngine();
    scene.seconds(1.5f);
    for (int frame = 0; frame < 240; ++frame) {
        car.gasInput = 1.0f;
        scene.frames(1);
        ASSERT_FALSE(car.changingGear);
    }
    EXPECT_GT(car.speed, 20.0f);
    // A clutch worked out from a missing target could turn into NaN or infinity, which this would
    // catch.
    EXPECT_TRUE(std::isfinite(car.clutchInput));
    EXPECT_LT(car.clutchInput, 0.5f);
}

}  // namespace
}  // namespace car_test

namespace car_test {
namespace {

TEST(CarGearbox, ManualKeysShiftUpAndDownThroughReverse) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    Kelvo_Settings::Instance()->useAutomaticGear = false;
    scene.frames(1);
    engine::InputInjector& keys = engine::mediaOf(scene.engine()).injector();
    // One frame lets the car read the key, and 0.35 s outlasts the 0.3 s shift, so each press ends
    // before the next begins.
    auto press = [&](const char* key) {
        keys.tapKey(key);
        scene.frames(1);
        scene.seconds(0.35f);
        EXPECT_FALSE(car.changingGear) << key;
    };
    press("left shift");
    EXPECT_EQ(car.currentGear, 1);
    press("left ctrl");
    EXPECT_EQ(car.currentGear, 0);
    press("left ctrl");
    EXPECT_EQ(car.direction, -1);
    // Reverse and first gear share index 0; only direction tells them apart.
    EXPECT_EQ(car.currentGear, 0);
    // Up from reverse goes to first gear.
    press("left shift");
    EXPECT_EQ(car.direction, 1);
    EXPECT_EQ(car.currentGear, 0);
}

TEST(CarGearbox, DriftModeAtCreationTunesTheCarForDrifting) {
    CarScene scene;
    // Must be set before SpawnCar, because the tuning is applied when the car is created.
    TheManager::driftMode = true;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.frames(1);
    EXPECT_FALSE(car.ABS);
    EXPECT_FALSE(car.TCS);
    EXPECT_FALSE(car.ESP);
    EXPECT_FALSE(car.steeringHelper);
    EXPECT_TRUE(car.tractionHelper);
    EXPECT_FLOAT_EQ(car.tractionHelperStrength, 0.5f);
    EXPECT_FLOAT_EQ(car.highspeedsteerAngle, 40.0f);
    EXPECT_FLOAT_EQ(car.gearShiftingDelay, 0.15f);
    EXPECT_FLOAT_EQ(car.defaultEngineTorque, 2600.0f);
    EXPECT_FLOAT_EQ(car.driftEngineTorque, 2600.0f * 1.3f);
    // The wheels start on the drift curves.
    const auto forward = car.RearLeftWheelCollider->wheelCollider()->forwardFriction();
    EXPECT_FLOAT_EQ(forward.extremumSlip, 0.25f);
    EXPECT_FLOAT_EQ(forward.asymptoteSlip, 0.8f);

    // Switching drift mode on later leaves a car's limits as they were.
    TheManager::driftMode = false;
    Kelvo_CarControllerV3& grip = scene.SpawnCar({10.0f, 0.5f, 0.0f});
    scene.frames(1);
    TheManager::driftMode = true;
    scene.frames(2);
    EXPECT_TRUE(grip.ABS);
    EXPECT_FLOAT_EQ(grip.gearShiftingDelay, 0.3f);
}

}  // namespace
}  // namespace car_test

namespace car_test {
namespace {

TEST(CarGearbox, AShiftToAGearTheCarLacksIsReportedAndTakesTheNearestOne) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    Kelvo_Settings::Instance()->useAutomaticGear = false;
    scene.frames(1);
    struct Case {
        int asked, gear, direction;
    };
    // Gears count from 0, so on six gears 9 becomes 5, the last. Anything below first gear means
    // reverse: -4 gives gear 0 with direction -1.
    for (const Case c : {Case{9, 5, 1}, Case{-4, 0, -1}}) {
        car.StartRoutine("ChangingGear", c.asked);
        scene.seconds(0.35f);
        EXPECT_TRUE(scene.Logged("Gear " + std::to_string(c.asked) + " does not exist on 010_Car"));
        EXPECT_FALSE(car.changingGear);
        EXPECT_EQ(car.currentGear, c.gear);
        EXPECT_EQ(car.direction, c.direction);
    }
}

// Changing the gear count of a running car gives it one fresh curve per gear, in first gear.
TEST(CarGearbox, ANewGearCountRemakesTheCurvesForEveryGear) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.frames(2);
    ASSERT_EQ(car.engineTorqueCurve.size(), 6u);
    // Moves off first gear so that the reset to 0 checked below is a visible change.
    car.currentGear = 2;
    car.totalGears = 4;
    scene.frames(2);
    ASSERT_EQ(car.engineTorqueCurve.size(), 4u);
    EXPECT_EQ(car.maxSpeedForGear.size(), 4u);
    EXPECT_EQ(car.targetSpeedForGear.size(), 3u);
    EXPECT_EQ(car.currentGear, 0);
    // Built from the car's own top speed and first-gear limit, so the curves must match whatever
    // values the car ended up with. They are compared by sampling at four speeds.
    const std::vector<engine::Curve> expected =
        MakeGearTorqueCurves(4, car.maxspeed, car.maxSpeedForGear[0]);
    for (std::size_t gear = 0; gear < expected.size(); ++gear) {
        for (const float kmh : {0.0f, 40.0f, 120.0f, 300.0f}) {
            EXPECT_FLOAT_EQ(car.engineTorqueCurve[gear].evaluate(kmh), expected[gear].evaluate(kmh))
                << gear << " " << kmh;
        }
    }
}

// Drift mode at creation pulls each tuning value into its drift range; the lower bound wins
// where the range is upside down (a top speed under 100 km/h).
TEST(CarGearbox, DriftModeAtCreationClampsEveryTuningValue) {
    struct Tuning {
        float engineTorque, steer, steerAtSpeed, maxspeed, antiRoll, helper, delay;
    };
    struct Case {
        Tuning set, expected;
    };
    // In the first row each value but the top speed is out of range: torque 1500 rises to 2000,
    // steer 60 drops to 50, and the steering speed 300 drops to the car's top speed, 220. In the
    // second row the top speed of 80 lies under the lower bound of 100, so 50 becomes 100, while
    // torque 3000, anti-roll 6000 and delay 0.1 are already in range and stay.
    const Case cases[] = {
        {{1500.0f, 60.0f, 300.0f, 220.0f, 1000.0f, 2.0f, 0.3f},
         {2000.0f, 50.0f, 220.0f, 220.0f, 2500.0f, 1.0f, 0.15f}},
        {{3000.0f, 20.0f, 50.0f, 80.0f, 6000.0f, 0.2f, 0.1f},
         {3000.0f, 40.0f, 100.0f, 80.0f, 6000.0f, 0.5f, 0.1f}},
    };
    for (const Case& c : cases) {
        CarScene scene;
        engine::Handle<engine::GameObject> prefab =
            scene.engine().resources().loadObject("CarPrefabs/010_Car");
        // The prefab is changed rather than the spawned car, since the clamping happens at
        // creation and would miss values set afterwards.
        Kelvo_CarControllerV3& t = *prefab->component<Kelvo_CarControllerV3>();
        t.engineTorque = c.set.engineTorque;
        t.highspeedsteerAngle = c.set.steer;
        t.highspeedsteerAngleAtspeed = c.set.steerAtSpeed;
        t.maxspeed = c.set.maxspeed;
        t.antiRollFrontHorizontal = t.antiRollRearHorizontal = c.set.antiRoll;
        t.tractionHelperStrength = c.set.helper;
        t.gearShiftingDelay = c.set.delay;
        TheManager::driftMode = true;
        Kelvo_CarControllerV3& car = scene.SpawnCar();
        scene.frames(1);
        EXPECT_FLOAT_EQ(car.defaultEngineTorque, c.expected.engineTorque);
        EXPECT_FLOAT_EQ(car.highspeedsteerAngle, c.expected.steer);
        EXPECT_FLOAT_EQ(car.highspeedsteerAngleAtspeed, c.expected.steerAtSpeed);
        EXPECT_FLOAT_EQ(car.antiRollFrontHorizontal, c.expected.antiRoll);
        EXPECT_FLOAT_EQ(car.antiRollRearHorizontal, c.expected.antiRoll);
        EXPECT_FLOAT_EQ(car.tractionHelperStrength, c.expected.helper);
        EXPECT_FLOAT_EQ(car.gearShiftingDelay, c.expected.delay);
        // The flag is static and outlives the scene, so it is cleared before the next case builds
        // its own.
        TheManager::driftMode = false;
    }
}

}  // namespace
}  // namespace car_test
