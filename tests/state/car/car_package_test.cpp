#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/canvas/canvas.h"
#include "engine/media/render/effects.h"
#include "engine/physics/body.h"
#include "state/car/kelvo_chassis.h"
#include "state/car/kelvo_exhaust.h"
#include "state/car/kelvo_mobile_buttons.h"
#include "state/car/kelvo_ui_controller.h"
#include "state/car/kelvo_ui_steering_wheel_controller.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

TEST(CarPackageControls, PedalRampsUpWhilePressedAndDownWhenReleased) {
    CarScene scene;
    engine::GameObject& button = scene.engine().createObject("Gas");
    Kelvo_UIController& pedal = button.AddComponent<Kelvo_UIController>();
    scene.frames(1);
    button.SendMessage("OnPress", true);
    EXPECT_TRUE(pedal.pressing);
    scene.frames(19);
    EXPECT_LT(pedal.input, 1.0f);
    scene.frames(2);
    EXPECT_FLOAT_EQ(pedal.input, 1.0f);

    pedal.OnPointerUp({});
    scene.frames(11);
    EXPECT_GT(pedal.input, 0.0f);
    scene.frames(2);
    EXPECT_FLOAT_EQ(pedal.input, 0.0f);

    pedal.OnPointerDown({});
    scene.frames(5);
    ASSERT_GT(pedal.input, 0.0f);
    button.SetActive(false);
    EXPECT_FLOAT_EQ(pedal.input, 0.0f);
    EXPECT_FALSE(pedal.pressing);
}

// A running engine whose revolutions the test sets: the garage flag holds the physics step.
struct ExhaustFixture {
    CarScene scene;
    Kelvo_CarControllerV3* car = nullptr;
    Kelvo_Exhaust* exhaust = nullptr;
    engine::ParticleSystem* flame = nullptr;

    ExhaustFixture() {
        car = &scene.SpawnCar();
        scene.UseMobileControls();
        scene.StartEngine();
        TheManager::menu = true;
        engine::GameObject& pipe = scene.engine().createObject("Exhaust");
        pipe.SetActive(false);
        pipe.transform().setParent(&car->transform(), false);
        flame = &pipe.AddComponent<engine::ParticleSystem>();
        exhaust = &pipe.AddComponent<Kelvo_Exhaust>();
        exhaust->flame = engine::handleOf(*flame);
        pipe.SetActive(true);
        scene.frames(1);
    }
    ~ExhaustFixture() { TheManager::menu = false; }
    ExhaustFixture(const ExhaustFixture&) = delete;
    ExhaustFixture& operator=(const ExhaustFixture&) = delete;
};

TEST(CarExhaust, LiftingOffNearTheLimiterPopsForHalfASecond) {
    ExhaustFixture f;
    f.car->engineRPM = 5200.0f;
    f.car->gasInput = 0.0f;
    f.scene.seconds(0.45f);
    EXPECT_TRUE(f.flame->emissionEnabled);
    EXPECT_EQ(f.flame->startColor, f.exhaust->flameColor);
    f.scene.seconds(0.1f);
    EXPECT_FALSE(f.flame->emissionEnabled);
    f.scene.seconds(1.0f);
    EXPECT_FALSE(f.flame->emissionEnabled);
}

TEST(CarExhaust, NitroBurnsABlueFlame) {
    ExhaustFixture f;
    f.car->useNOS = true;
    f.car->NoS = 50.0f;
    f.car->engineRPM = 3000.0f;
    f.car->gasInput = 1.0f;
    f.car->boostInput = 2.51f;
    f.scene.seconds(1.0f);
    EXPECT_TRUE(f.flame->emissionEnabled);
    EXPECT_EQ(f.flame->startColor, f.exhaust->boostFlameColor);
}

TEST(CarChassis, BodyLeansWithTheRotationRatesUpToThreeDegrees) {
    CarScene scene;
    Kelvo_CarControllerV3& car = scene.SpawnCar({0.0f, 20.0f, 0.0f});
    ASSERT_TRUE(car.chassis);
    scene.frames(1);
    Kelvo_Chassis* lean = car.chassis->component<Kelvo_Chassis>().get();
    ASSERT_NE(lean, nullptr);
    for (int i = 0; i < 60; ++i) {
        scene.body().setAngularVelocity({2.0f, 0.5f, 0.0f});
        scene.frames(1);
    }
    EXPECT_FLOAT_EQ(lean->verticalLean, 3.0f);
    EXPECT_GT(lean->horizontalLean, 0.5f);
    EXPECT_LE(lean->horizontalLean, 3.0f);
    const engine::Vector3 euler = car.chassis->transform().localEulerAngles();
    EXPECT_NEAR(euler.x, 3.0f, 0.01f);
}

// The package's steering wheel on a small control canvas, writing the player car's steering.
struct WheelFixture {
    CarScene scene;
    Kelvo_CarControllerV3* car = nullptr;
    Kelvo_UISteeringWheelController* wheel = nullptr;

    WheelFixture() {
        car = &scene.SpawnCar();
        scene.UseMobileControls();
        Kelvo_Settings::Instance()->useSteeringWheelForSteering = true;
        engine::GameObject& canvas = scene.engine().createObject("Controls");
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& image = scene.engine().createObject("SteeringWheel");
        image.transform().setParent(&canvas.transform(), false);
        image.AddComponent<engine::RectTransform>();
        image.AddComponent<engine::Image>();
        image.AddComponent<engine::CanvasGroup>();
        wheel = &image.AddComponent<Kelvo_UISteeringWheelController>();
        scene.frames(1);
    }
    engine::PointerEventData At(float dx, float dy) {
        engine::PointerEventData data;
        data.position = wheel->steeringWheelCenter + engine::Vector2(dx, dy);
        return data;
    }
    engine::PointerEvents& Events() { return *wheel->eventTrigger; }
};

TEST(CarPackageControls, SteeringWheelStopsAtFullLockAndReturnsWhenReleased) {
    WheelFixture f;
    ASSERT_TRUE(f.wheel->eventTrigger);
    // A full turn and a bit, hand over hand from the top.
    f.Events().OnPointerDown(f.At(0.0f, 100.0f));
    for (const auto& at :
         {f.At(100.0f, 0.0f), f.At(1.0f, -100.0f), f.At(-100.0f, 0.0f), f.At(0.0f, 100.0f)}) {
        f.Events().OnDrag(at);
        f.scene.frames(1);
    }
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 270.0f);
    EXPECT_FLOAT_EQ(f.car->steerInput, 1.0f);

    // Within the dead zone the wheel holds its angle.
    f.wheel->steeringWheelAngle = 100.0f;
    f.Events().OnDrag(f.At(3.0f, 2.0f));
    f.scene.frames(1);
    f.Events().OnDrag(f.At(-3.0f, -2.0f));
    f.scene.frames(1);
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 100.0f);
    EXPECT_FLOAT_EQ(f.car->steerInput, 0.37f);

    f.wheel->steeringWheelAngle = 270.0f;
    f.Events().OnEndDrag(f.At(0.0f, 100.0f));
    f.scene.frames(13);
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 10.0f);
    f.scene.frames(1);
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 0.0f);
    EXPECT_FLOAT_EQ(f.car->steerInput, 0.0f);
}

TEST(CarPackageControls, TapOnATurnedWheelReleasesIt) {
    WheelFixture f;
    f.wheel->steeringWheelAngle = 90.0f;
    f.Events().OnPointerDown(f.At(0.0f, 100.0f));
    f.scene.frames(1);
    f.Events().OnPointerUp(f.At(0.0f, 100.0f));
    f.scene.frames(10);
    EXPECT_FLOAT_EQ(f.wheel->steeringWheelAngle, 0.0f);
    EXPECT_FALSE(f.wheel->isSteeringWheelPressed());
}

TEST(CarPackageControls, MobilePanelSteersOnlyWithTheSteeringWheelChosen) {
    struct Case {
        int controllerType;
        float steer;
    };
    for (const Case c : {Case{1, 0.5f}, Case{0, -0.2f}, Case{2, -0.2f}}) {
        SCOPED_TRACE(c.controllerType);
        WheelFixture f;
        f.scene.engine().prefs().setInt(Kelvo_MobileButtons::kControllerTypeKey, c.controllerType);
        engine::GameObject& panel = f.scene.engine().createObject("Panel");
        Kelvo_MobileButtons& buttons = panel.AddComponent<Kelvo_MobileButtons>();
        buttons.steeringWheel = engine::handleOf(*f.wheel);
        f.scene.frames(1);
        ASSERT_TRUE(buttons.enabled());
        Kelvo_Settings::Instance()->useSteeringWheelForSteering = false;  // the wheel holds still
        f.wheel->input = 0.5f;
        f.car->steerInput = -0.2f;
        f.scene.frames(1);
        EXPECT_FLOAT_EQ(f.car->steerInput, c.steer);
    }
}

}  // namespace
}  // namespace car_test
