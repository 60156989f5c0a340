/*
 * Steps a spawned car through game time and checks its engine start, stop, launch, input handling
 * and one-shot sounds. Most tests switch to mobile controls first, because the car then leaves the
 * written gas and brake inputs alone instead of reading the keyboard. Spawning already begins an
 * engine start, which takes about a second, so tests that need a running engine wait for it or use
 * the scene's StartEngine. The sound tests look up short-lived source objects by name under the
 * car's audio holder.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/audio/audio_source.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

TEST(CarEngine, StartsAfterOneSecondAndSettlesAtIdle) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    // Full gas during the start must have no effect: _gasInput() stays 0 until the engine runs,
    // whatever gasInput holds.
    car.gasInput = 1.0f;
    scene.frames(1);
    EXPECT_FALSE(car.engineRunning);
    EXPECT_EQ(car._gasInput(), 0.0f);
    scene.seconds(0.9f);
    EXPECT_FALSE(car.engineRunning);
    EXPECT_EQ(car.engineRPM, 0.0f);
    EXPECT_EQ(car._gasInput(), 0.0f);

    car.gasInput = 0.0f;
    scene.seconds(3.2f);
    EXPECT_TRUE(car.engineRunning);
    // The idle throttle holds the revolutions where 7700 x (1 - rpm / 1000) = rpm.
    EXPECT_NEAR(car.engineRPM, 7700.0f / 8.7f, 1.0f);
    // A clutch input of 1 is fully open, so the idling engine passes no torque to the wheels.
    EXPECT_EQ(car.clutchInput, 1.0f);
    for (Kelvo_WheelCollider* wheel : scene.wheels()) {
        EXPECT_EQ(wheel->wheelCollider()->motorTorque(), 0.0f);
    }
}

TEST(CarEngine, StartSoundPlaysOnItsOwnSourceAndGoesWhenFinished) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.frames(1);
    engine::Transform* holder = car.transform().findChild("All Audio Sources");
    ASSERT_NE(holder, nullptr);
    engine::Transform* start = holder->findChild("Engine Start AudioSource");
    ASSERT_NE(start, nullptr);
    const engine::AudioSource& source = *start->gameObject().component<engine::AudioSource>();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.spatialBlend, 1.0f);
    EXPECT_EQ(source.minDistance, 5.0f);
    EXPECT_EQ(source.maxDistance, 10.0f);
    // The start clip lasts 1.2 s; its source object goes after it.
    scene.seconds(1.5f);
    // The lookup goes through the holder again because start and source refer to an object that
    // has been destroyed by now.
    EXPECT_EQ(holder->findChild("Engine Start AudioSource"), nullptr);
}

TEST(CarEngine, KillStopsTheDriveAndStartRunsItAgain) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    // Killing takes effect within the call. The second of full gas that follows shows that gas
    // alone does not restart the engine.
    car.KillEngine();
    EXPECT_FALSE(car.engineRunning);
    car.gasInput = 1.0f;
    scene.seconds(1.0f);
    EXPECT_EQ(car._gasInput(), 0.0f);
    EXPECT_EQ(car.engineRPM, 0.0f);
    for (Kelvo_WheelCollider* wheel : scene.wheels()) {
        EXPECT_EQ(wheel->wheelCollider()->motorTorque(), 0.0f);
    }
    // The engine is off, so this toggle takes the start path; 1.1 s then covers the one-second
    // start delay.
    car.KillOrStartEngine();
    scene.seconds(1.1f);
    EXPECT_TRUE(car.engineRunning);
}

TEST(CarEngine, LaunchHoldsTheClutchOpenForAQuarterSecondOfGas) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    // All four wheels are driven, so the torque checks below can expect a positive value on each
    // of them.
    car._wheelTypeChoise = WheelType::AWD;
    scene.StartEngine();
    // The revolutions need time to settle at idle, and launched must be back at 0, or the launch
    // would not begin from a known state.
    scene.seconds(4.0f);
    ASSERT_EQ(car.currentGear, 0);
    ASSERT_EQ(car.launched, 0.0f);
    const float startZ = car.transform().position().z;

    float lastRpm = car.engineRPM;
    for (int frame = 1; frame <= 40; ++frame) {
        car.gasInput = 1.0f;
        scene.frames(1);
        // The first ten frames lie inside the hold: no wheel gets torque while the revolutions may
        // only rise or stay level. Later frames are not checked one by one, since the clutch
        // closes somewhere among them.
        if (frame <= 10) {
            for (Kelvo_WheelCollider* wheel : scene.wheels()) {
                EXPECT_EQ(wheel->wheelCollider()->motorTorque(), 0.0f) << "frame " << frame;
            }
            EXPECT_GE(car.engineRPM, lastRpm) << "frame " << frame;
            lastRpm = car.engineRPM;
        }
    }
    // Idle is 7700 / 8.7, about 885 rpm, so the engine must have passed roughly 985.
    EXPECT_GT(car.engineRPM, 7700.0f / 8.7f + 100.0f);
    for (Kelvo_WheelCollider* wheel : scene.wheels()) {
        EXPECT_GT(wheel->wheelCollider()->motorTorque(), 0.0f);
    }
    scene.seconds(0.5f);
    EXPECT_GT(car.transform().position().z, startZ + 0.1f);
}

TEST(CarEngine, KeyboardControlsDriveOnlyInKeyboardMode) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.StartEngine();
    engine::InputInjector& keys = engine::mediaOf(scene.engine()).injector();
    keys.keyDown("w");
    keys.keyDown("space");
    scene.frames(2);
    EXPECT_EQ(car.gasInput, 1.0f);
    EXPECT_EQ(car.handbrakeInput, 1.0f);
    keys.keyUp("w");
    keys.keyUp("space");
    keys.keyDown("s");
    scene.frames(2);
    // S sets both inputs: gasInput goes to -1 while brakeInput goes to 1.
    EXPECT_EQ(car.gasInput, -1.0f);
    EXPECT_EQ(car.brakeInput, 1.0f);
    // S is released while the keyboard is still read, so that no brake input is left over when the
    // mode changes and written values start to persist.
    keys.keyUp("s");
    scene.frames(1);

    // On-screen controls: the keys are not read, the written inputs stay.
    scene.UseMobileControls();
    car.gasInput = 0.5f;
    keys.keyDown("s");
    scene.frames(2);
    EXPECT_EQ(car.gasInput, 0.5f);
    EXPECT_EQ(car.brakeInput, 0.0f);
}

TEST(CarEngine, HeldCarIsBrakedAndDoesNotShift) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    scene.UseMobileControls();
    scene.StartEngine();
    // Without control the car overwrites its inputs: gas and brake go to 0 and the handbrake to 1,
    // even when a test has just written them.
    car.canControl = false;
    car.gasInput = 1.0f;
    scene.frames(1);
    EXPECT_EQ(car.gasInput, 0.0f);
    EXPECT_EQ(car.handbrakeInput, 1.0f);
    const engine::Vector3 start = car.transform().position();
    // A brake request is dropped as well, and a full second of it must not change the gear or turn
    // the direction to reverse.
    car.brakeInput = 1.0f;
    scene.seconds(1.0f);
    EXPECT_EQ(car.brakeInput, 0.0f);
    EXPECT_EQ(car.currentGear, 0);
    EXPECT_EQ(car.direction, 1);
    EXPECT_FALSE(car.changingGear);
    engine::Vector3 moved = car.transform().position() - start;
    // Vertical movement is ignored, so the car settling on its suspension does not count as
    // rolling away.
    moved.y = 0.0f;
    EXPECT_LT(moved.magnitude(), 0.01f);
}

}  // namespace
}  // namespace car_test

namespace car_test {
namespace {

TEST(CarSounds, GearShiftPlaysItsSoundThatGoesAfterItsClip) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    // With automatic shifting off, the shift comes from the routine started by hand below.
    Kelvo_Settings::Instance()->useAutomaticGear = false;
    scene.frames(1);
    // No frame is run before the lookup, so the routine must create its sound source in its first
    // step, inside this call.
    car.StartRoutine("ChangingGear", 1);
    engine::Transform* holder = car.transform().findChild("All Audio Sources");
    ASSERT_NE(holder, nullptr);
    engine::Transform* shift = holder->findChild("Gear Shifting AudioSource");
    ASSERT_NE(shift, nullptr);
    const engine::AudioSource& source = *shift->gameObject().component<engine::AudioSource>();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.minDistance, 0.0f);
    EXPECT_EQ(source.maxDistance, 0.5f);
    EXPECT_EQ(source.spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source.volume, 0.25f);
    EXPECT_FALSE(source.loop);
    EXPECT_EQ(source.dopplerLevel, 0.5f);
    scene.seconds(0.5f);  // the clip lasts 0.4 s
    EXPECT_EQ(holder->findChild("Gear Shifting AudioSource"), nullptr);
}

TEST(CarSounds, WithoutAStartClipTheStartIsSilentAndItsSourceGoesAtOnce) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar();
    // The first start's source has the same name, so it has to be gone before the lookup below can
    // prove anything; 1.5 s outlasts its 1.2 s clip.
    scene.seconds(1.5f);  // the first start's clip has played
    car.engineStartClip = nullptr;
    car.KillEngine();
    car.StartEngine();
    // One frame is enough for a source without a clip to be removed.
    scene.frames(1);
    engine::Transform* holder = car.transform().findChild("All Audio Sources");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->findChild("Engine Start AudioSource"), nullptr);
    // The start delay does not depend on the clip: the engine still runs after its usual second.
    scene.seconds(1.1f);
    EXPECT_TRUE(car.engineRunning);
}

}  // namespace
}  // namespace car_test
