#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/media/media.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

using engine::Vector3;

// The keyboard bindings beyond gas, brake and handbrake: lights, indicators, boost and neutral.
TEST(CarInputs, KeyboardTogglesLightsAndIndicatorsAndHoldsBoostAndNeutral) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.StartEngine();
    engine::InputInjector& keys = engine::mediaOf(scene.engine()).injector();
    using I = Kelvo_CarControllerV3::IndicatorsOn;

    struct Tap {
        const char* key;
        bool lowBeam;
        I indicators;
    };
    const Tap taps[] = {
        {"l", true, I::Off}, {".", true, I::Right}, {",", true, I::Left}, {",", true, I::Off},
        {"z", true, I::All}, {".", true, I::Right}, {".", true, I::Off},  {"z", true, I::All},
        {"z", true, I::Off}, {"l", false, I::Off},
    };
    for (const Tap& t : taps) {
        keys.tapKey(t.key);
        scene.frames(2);
        EXPECT_EQ(car.lowBeamHeadLightsOn, t.lowBeam) << t.key;
        EXPECT_EQ(car.indicatorsOn, t.indicators) << t.key;
    }

    // Held keys: high beam, boost and neutral last as long as the key.
    keys.keyDown("k");
    keys.keyDown("f");
    keys.keyDown("0");
    scene.frames(2);
    EXPECT_TRUE(car.highBeamHeadLightsOn);
    EXPECT_EQ(car.boostInput, 2.5f);
    EXPECT_TRUE(car.NGear);
    EXPECT_EQ(car.clutchInput, 1.0f);
    keys.keyUp("k");
    keys.keyUp("f");
    keys.keyUp("0");
    scene.frames(2);
    EXPECT_FALSE(car.highBeamHeadLightsOn);
    EXPECT_EQ(car.boostInput, 1.0f);
    EXPECT_FALSE(car.NGear);
}

// The engine key stops a running engine at once and starts a stopped one a second later.
TEST(CarInputs, EngineKeyKillsAndRestartsTheEngine) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.StartEngine();
    scene.seconds(1.5f);
    engine::InputInjector& keys = engine::mediaOf(scene.engine()).injector();
    keys.tapKey("i");
    scene.frames(2);
    EXPECT_FALSE(car.engineRunning);
    EXPECT_EQ(car.fuelInput, 0.0f);
    keys.tapKey("i");
    scene.frames(2);
    EXPECT_FALSE(car.engineRunning);
    scene.seconds(1.0f);
    EXPECT_TRUE(car.engineRunning);
    EXPECT_EQ(car.fuelInput, 1.0f);
}

// The launch margin comes back once the gas has been off for as long as it was on: standing
// again after a launch, the first frames of gas still reach no wheel.
TEST(CarInputs, TheLaunchMarginReturnsAfterTheGasIsReleased) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    car._wheelTypeChoise = WheelType::AWD;
    scene.StartEngine();
    scene.seconds(1.0f);
    for (int frame = 0; frame < 70; ++frame) {
        car.gasInput = 1.0f;
        scene.frames(1);
    }
    EXPECT_EQ(car.launched, 1.0f);
    car.gasInput = 0.0f;
    car.brakeInput = 0.8f;
    scene.seconds(0.5f);
    EXPECT_GT(car.launched, 0.0f);
    scene.seconds(2.5f);
    EXPECT_EQ(car.launched, 0.0f);
    ASSERT_LT(car.speed, 1.0f);
    ASSERT_EQ(car.currentGear, 0);
    ASSERT_EQ(car.direction, 1);

    car.brakeInput = 0.0f;
    for (int frame = 1; frame <= 10; ++frame) {
        car.gasInput = 1.0f;
        scene.frames(1);
        for (Kelvo_WheelCollider* wheel : scene.wheels()) {
            EXPECT_EQ(wheel->wheelCollider()->motorTorque(), 0.0f) << "frame " << frame;
        }
    }
}

// Permanent gas holds the gas down whoever writes the inputs.
TEST(CarInputs, PermanentGasHoldsTheGasInEveryControllerType) {
    for (const auto type :
         {Kelvo_Settings::ControllerType::Keyboard, Kelvo_Settings::ControllerType::Mobile}) {
        CarScene scene;
        Kelvo_CarControllerV3& car = scene.SpawnCar();
        Kelvo_Settings::Instance()->controllerType = type;
        car.permanentGas = true;
        car.gasInput = 0.0f;
        scene.frames(1);
        EXPECT_EQ(car.gasInput, 1.0f) << static_cast<int>(type);
    }
}

// The steering range narrows with speed, and the sensitivity adjuster turns the wheels in by at
// most 3 / speed per frame while letting them straighten at once.
TEST(CarInputs, SteeringRangeNarrowsWithSpeedAndTheAdjusterRampsTurningIn) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    scene.seconds(1.0f);

    struct Case {
        float kmh;
        float steerAngle;  // 40 at rest down to 15 from 100 km/h
    };
    for (const Case c : {Case{0.0f, 40.0f}, Case{50.0f, 27.5f}, Case{150.0f, 15.0f}}) {
        scene.body().setVelocity(Vector3(0.0f, 0.0f, c.kmh / 3.6f));
        scene.frames(1);
        const float expected = 40.0f - 25.0f * std::min(car.speed / 100.0f, 1.0f);
        EXPECT_NEAR(car.steerAngle, expected, 1e-3f) << c.kmh;
        EXPECT_NEAR(car.steerAngle, c.steerAngle, 0.5f) << c.kmh;
    }

    car.steerAngleSensitivityAdjuster = true;
    car._steerInput = 0.0f;
    scene.body().setVelocity(Vector3(0.0f, 0.0f, 50.0f / 3.6f));
    car.steerInput = 1.0f;
    scene.frames(1);
    ASSERT_GT(car.speed, 40.0f);
    EXPECT_NEAR(car._steerInput, 3.0f / car.speed, 1e-5f);
    const float first = car._steerInput;
    scene.frames(1);
    EXPECT_NEAR(car._steerInput, first + 3.0f / car.speed, 1e-4f);
    car.steerInput = 0.0f;
    scene.frames(1);
    EXPECT_EQ(car._steerInput, 0.0f);
}

// Without auto reverse a brake pressed while moving forward must be let go, with the car slow,
// before holding it shifts to reverse.
TEST(CarInputs, WithoutAutoReverseTheBrakeMustBeReleasedBeforeReversing) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    car.autoReverse = false;
    scene.frames(2);
    EXPECT_TRUE(car.canGoReverseNow);  // slow, no brake

    scene.body().setVelocity(Vector3(0.0f, 0.0f, 10.0f));
    car.brakeInput = 1.0f;
    scene.frames(2);
    EXPECT_FALSE(car.canGoReverseNow);
    // Stopped with the brake still held: no reverse.
    scene.body().setVelocity(Vector3());
    scene.seconds(1.0f);
    EXPECT_FALSE(car.canGoReverseNow);
    EXPECT_EQ(car.direction, 1);
    EXPECT_FALSE(car.changingGear);

    car.brakeInput = 0.0f;
    scene.frames(2);
    EXPECT_TRUE(car.canGoReverseNow);
    car.brakeInput = 1.0f;
    scene.seconds(0.5f);
    EXPECT_EQ(car.direction, -1);
}

// A car with a single gear drives on it and never shifts.
TEST(CarInputs, ASingleGearCarDrivesWithoutShifting) {
    CarScene scene;
    engine::Handle<engine::GameObject> prefab =
        scene.engine().resources().loadObject("CarPrefabs/010_Car");
    prefab->component<Kelvo_CarControllerV3>()->totalGears = 1;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    ASSERT_EQ(car.maxSpeedForGear.size(), 1u);
    EXPECT_TRUE(car.targetSpeedForGear.empty());
    EXPECT_EQ(car.engineTorqueCurve.size(), 1u);

    bool shifted = false;
    for (int frame = 0; frame < 300; ++frame) {
        car.gasInput = 1.0f;
        scene.frames(1);
        shifted = shifted || car.changingGear || car.currentGear != 0;
    }
    EXPECT_FALSE(shifted);
    EXPECT_EQ(car.direction, 1);
    EXPECT_GT(car.speed, 25.0f);
}

// Revved in neutral, the limiter cuts the gas at 1.05 x the top revolutions and gives it back
// only below the top revolutions.
TEST(CarInputs, RevLimiterCutsTheGasUntilTheRevolutionsFall) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    car.NGear = true;
    scene.frames(2);
    int cuts = 0;
    int releases = 0;
    bool cut = car.cutGas;
    for (int frame = 0; frame < 240; ++frame) {
        car.gasInput = 1.0f;
        scene.frames(1);
        EXPECT_EQ(car.clutchInput, 1.0f);
        if (car.cutGas != cut) {
            if (car.cutGas) {
                ++cuts;
                EXPECT_GE(car.engineRPM, car.maxEngineRPM * 1.05f) << frame;
            } else {
                ++releases;
                EXPECT_LT(car.engineRPM, car.maxEngineRPM) << frame;
            }
            cut = car.cutGas;
        }
        if (car.cutGas) {
            EXPECT_EQ(car._gasInput(), 0.0f);
        }
        EXPECT_LT(car.engineRPM, car.maxEngineRPM * 1.1f);
    }
    EXPECT_GE(cuts, 2);
    EXPECT_GE(releases, 1);
    EXPECT_LT(car.speed, 1.0f);  // nothing reaches the wheels in neutral
}

// A car switched off in the middle of a shift loses the shift with its routines; switched on
// again it starts in first gear with no shift pending, announces itself and drives.
TEST(CarInputs, ACarSwitchedOffMidShiftComesBackInFirstGearReadyToDrive) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    int spawned = 0;
    // Unsubscribed however the test ends, so no later car reaches this test's counter.
    struct Subscription {
        engine::StaticEventToken token;
        ~Subscription() { Kelvo_CarControllerV3::OnKelvoPlayerSpawned.unsubscribe(token); }
    } subscription{Kelvo_CarControllerV3::OnKelvoPlayerSpawned.subscribe(
        [&](Kelvo_CarControllerV3& which) { spawned += &which == &car ? 1 : 0; })};

    car.StartRoutine("ChangingGear", 2);
    scene.frames(1);
    ASSERT_TRUE(car.changingGear);
    car.gameObject().SetActive(false);
    scene.seconds(0.5f);
    EXPECT_TRUE(car.changingGear);  // the shift never finished
    EXPECT_EQ(car.currentGear, 0);

    car.gameObject().SetActive(true);
    scene.frames(1);
    EXPECT_EQ(spawned, 1);
    EXPECT_FALSE(car.changingGear);
    EXPECT_EQ(car.currentGear, 0);
    car.gasInput = 1.0f;
    scene.frames(1);
    EXPECT_EQ(car._gasInput(), 1.0f);
}

// Pressing the brake past half way also drags the car back in proportion to its speed, apart
// from the wheel brakes (switched off here by a zero brake torque).
TEST(CarInputs, AFirmBrakeDragsTheCarInProportionToItsSpeed) {
    auto speedLost = [](float brake) {
        CarScene scene;
        Kelvo_CarControllerV3& car = scene.SpawnCar();
        scene.UseMobileControls();
        scene.StartEngine();
        car.brakeTorque = 0.0f;
        scene.body().setVelocity(car.transform().forward() * 20.0f);
        scene.frames(1);
        const float before = scene.body().velocity().magnitude();
        for (int frame = 0; frame < 30; ++frame) {
            car.brakeInput = brake;
            scene.frames(1);
        }
        EXPECT_EQ(car.direction, 1);
        return before - scene.body().velocity().magnitude();
    };
    // About 10 N per km/h on 1,500 kg: 720 N at 72 km/h slows the car near 0.5 m/s^2.
    const float extra = speedLost(0.6f) - speedLost(0.4f);
    EXPECT_GT(extra, 0.15f);
    EXPECT_LT(extra, 0.4f);
}

}  // namespace
}  // namespace car_test
