/*
 * Presses, drags and tilts the driving controls and checks what they write to the car's gas,
 * steering, brake, handbrake and boost inputs. Gas, arrows and wheel change over time, so their
 * tests run frames between a press and a check; brake, handbrake and nitro write to the car inside
 * OnPress. Pressed flags, arrow inputs and sensitivities are static, so a control's instances
 * share them. The button and wheel tests call the controls directly; the last test sends fingers
 * through the input injector and the widgets.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "driving/controls/accelerometer_input_setter.h"
#include "driving/controls/nitro_buttons.h"
#include "engine/media/input/input_injector.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/widgets.h"
#include "tests/driving/driving_scene.h"

namespace driving_test {
namespace {

// Frames of 0.025 s with the gas pedal's ramp written straight to the car.
TEST(GasButtonTest, RampsUpInFiveFramesAndDownInFourAndDoesNothingForTheKeyboard) {
    DrivingScene scene;
    GasButton& gas = scene.Make<GasButton>("Gas");
    gas.OnPress(true);
    EXPECT_TRUE(GasButton::pressed);
    // Below full at 0.1 s and full at 0.125 s: a steady ramp that does this rises at 8 or more,
    // but less than 10, per second.
    scene.frames(4, 0.025f);
    EXPECT_LT(scene.car().gasInput, 1.0f);
    scene.frames(1, 0.025f);
    EXPECT_FLOAT_EQ(scene.car().gasInput, 1.0f);
    scene.frames(3, 0.025f);
    EXPECT_FLOAT_EQ(scene.car().gasInput, 1.0f) << "held at full";

    gas.OnPress(false);
    EXPECT_FALSE(GasButton::pressed);
    // Release is quicker: still above zero at 0.075 s and zero at 0.1 s, so at least 10 per
    // second.
    scene.frames(3, 0.025f);
    EXPECT_GT(scene.car().gasInput, 0.0f);
    scene.frames(1, 0.025f);
    EXPECT_FLOAT_EQ(scene.car().gasInput, 0.0f);

    Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Keyboard;
    scene.car().setEnabled(false);  // the car's own keyboard reading stays out of the way
    scene.car().gasInput = 0.3f;
    gas.OnPress(true);
    scene.frames(5, 0.025f);
    EXPECT_FLOAT_EQ(gas.input, 0.0f);
    EXPECT_FLOAT_EQ(scene.car().gasInput, 0.3f);
}

struct ArrowsFixture {
    DrivingScene scene;
    ArrowsControlButton& left = scene.Make<ArrowsControlButton>("Left");
    ArrowsControlButton& right = scene.Make<ArrowsControlButton>("Right");
    ArrowsFixture() {
        left.left = true;
        right.right = true;
        ArrowsControlButton::sensitivity = 2.0f;
    }
};

TEST(ArrowsControlButtonTest, EachArrowRisesWithTheSensitivityAndFallsWithItsGravity) {
    ArrowsFixture f;
    f.right.OnPress(true);
    f.scene.frames(1, 0.1f);
    EXPECT_FLOAT_EQ(ArrowsControlButton::rightInput, 0.2f);
    EXPECT_FLOAT_EQ(f.scene.car().steerInput, 0.2f);
    f.scene.frames(9, 0.1f);
    EXPECT_FLOAT_EQ(ArrowsControlButton::rightInput, 1.0f) << "clamped at 1";
    f.right.OnPress(false);
    f.scene.frames(1, 0.1f);
    EXPECT_FLOAT_EQ(ArrowsControlButton::rightInput, 0.5f) << "falls at 5 per second";
    f.scene.frames(1, 0.1f);
    EXPECT_FLOAT_EQ(ArrowsControlButton::rightInput, 0.0f);

    f.left.OnPress(true);
    // The right input is back at 0, so steering, right minus left, is 0 - 0.4.
    f.scene.frames(2, 0.1f);
    EXPECT_FLOAT_EQ(f.scene.car().steerInput, -0.4f);
}

TEST(ArrowsControlButtonTest, BothArrowsHeldCancelOnceBothAreFull) {
    ArrowsFixture f;
    f.right.OnPress(true);
    // Right leads with 0.6 when left starts from 0, so the car still steers right. After ten more
    // frames both are held at 1 and the difference is zero.
    f.scene.frames(3, 0.1f);
    f.left.OnPress(true);
    f.scene.frames(1, 0.1f);
    EXPECT_GT(f.scene.car().steerInput, 0.0f);
    f.scene.frames(10, 0.1f);
    EXPECT_FLOAT_EQ(f.scene.car().steerInput, 0.0f);
}

TEST(AccelerometerInputSetterTest, SteersWithTheSidewaysTiltUnclamped) {
    DrivingScene scene;
    scene.Make<AccelerometerInputSetter>("Tilt");
    AccelerometerInputSetter::sensitivity = 0.05f;
    // 30 gives 1.5, beyond the full lock of 1 where the arrows and the wheel stop; -2 gives -0.1.
    for (float x : {0.5f, -2.0f, 30.0f}) {
        engine::mediaOf(scene.engine()).injector().setAcceleration({x, 0.0f, -1.0f});
        scene.frames(1);
        EXPECT_FLOAT_EQ(scene.car().steerInput, x * 0.05f) << x;
    }
}

// The wheel centred at (500, 500) px; touches are placed directly as the toolkit reports them.
struct WheelFixture {
    DrivingScene scene;
    SteeringWheel& wheel = scene.Make<SteeringWheel>("Wheel");
    WheelFixture() {
        // The wheel sets its own centre when it starts, so this frame has to run before the test's
        // centre is written, or that centre would be overwritten.
        scene.frames(1);  // its start
        wheel.wheelCenter = {500.0f, 500.0f};
        wheel.maxAngle = 200.0f;
    }
    void Touch(engine::Vector2 at) {
        engine::mediaOf(scene.engine()).toolkitInput().lastTouchPosition = at;
    }
    void Press(engine::Vector2 at) {
        Touch(at);
        wheel.OnPress(true);
    }
    void Drag(engine::Vector2 at) {
        Touch(at);
        // The drag's own delta is left empty because the turn comes from the touch position. The
        // frame then passes the angle on to the steering and the image.
        wheel.OnDrag({});
        scene.frames(1);
    }
};

TEST(SteeringWheelTest, TurningTheFingerTurnsTheWheelAndItsImageUpToTheLimit) {
    WheelFixture f;
    f.Press({500.0f, 600.0f});  // straight up: 0 degrees
    f.Drag({600.0f, 500.0f});   // right: +90
    EXPECT_FLOAT_EQ(f.wheel.wheelAngle, 90.0f);
    EXPECT_FLOAT_EQ(f.scene.car().steerInput, 0.45f);
    EXPECT_NEAR(f.wheel.transform().localEulerAngles().z, 270.0f, 1e-3f) << "z = -angle";
    f.Drag({501.0f, 400.0f});  // just right of straight down: about +179.4
    EXPECT_NEAR(f.wheel.wheelAngle, 179.43f, 0.01f);
    EXPECT_FLOAT_EQ(f.scene.car().steerInput, 0.9f);
    f.Drag({400.0f, 500.0f});  // on round the left side, past the limit of 200
    EXPECT_FLOAT_EQ(f.wheel.wheelAngle, 200.0f);
    EXPECT_FLOAT_EQ(f.scene.car().steerInput, 1.0f);
    f.Drag({499.0f, 400.0f});  // back down the left side, against the clock: turns back
    // The turn back is counted from the limit: what went past 200 is not stored, so the wheel
    // answers at once when the finger reverses.
    EXPECT_NEAR(f.wheel.wheelAngle, 200.0f - 89.43f, 0.01f);
}

TEST(SteeringWheelTest, ADragInsideTheDeadZoneDoesNotTurnTheWheel) {
    WheelFixture f;
    f.Press({500.0f, 600.0f});
    // This point lies about 117 degrees round from the top, which is how far the wheel would turn
    // if it counted.
    f.Drag({504.0f, 498.0f});  // 4.5 px from the centre, far round
    EXPECT_FLOAT_EQ(f.wheel.wheelAngle, 0.0f);
    f.Drag({600.0f, 500.0f});
    // The press stays the reference for this drag. Measured from the ignored point at 117 degrees,
    // a move to 90 would turn the wheel back, below zero.
    EXPECT_GT(f.wheel.wheelAngle, 0.0f);
}

TEST(SteeringWheelTest, SteeringIsTheAngleShareRoundedHalfToEvenInHundredths) {
    WheelFixture f;
    // One hundredth of steering is 4 degrees here. 2 degrees is half of one and goes to the even
    // 0; 6 degrees is 1.5 and goes to the even 2, so 0.02; 2.2 degrees is 0.55 and goes to 1.
    f.wheel.maxAngle = 400.0f;
    struct Case {
        float angle, steer;
    };
    // 0.5 and 1.5 hundredths, and a share just past the half.
    for (Case c : {Case{2.0f, 0.0f}, Case{6.0f, 0.02f}, Case{2.2f, 0.01f}, Case{-6.0f, -0.02f}}) {
        // A wheel that is not held turns back ten degrees a frame, which would wipe out angles
        // this small.
        f.wheel.isHold = true;
        f.wheel.Interactable = false;  // hold the angle as set
        f.wheel.wheelAngle = c.angle;
        f.scene.frames(1);
        EXPECT_FLOAT_EQ(f.scene.car().steerInput, c.steer) << c.angle;
    }
}

TEST(SteeringWheelTest, LetGoTheWheelReturnsTenDegreesAFrame) {
    WheelFixture f;
    f.wheel.wheelAngle = 35.0f;
    f.scene.frames(1);
    EXPECT_FLOAT_EQ(f.wheel.wheelAngle, 25.0f);
    f.scene.frames(2);
    EXPECT_FLOAT_EQ(f.wheel.wheelAngle, 5.0f);
    // Only 5 degrees are left, less than a step: the wheel stops at 0 and does not swing to -5.
    // The same holds from the other side, where -12 goes to -2 and then 0.
    f.scene.frames(1);
    EXPECT_FLOAT_EQ(f.wheel.wheelAngle, 0.0f);
    f.wheel.wheelAngle = -12.0f;
    f.scene.frames(2);
    EXPECT_FLOAT_EQ(f.wheel.wheelAngle, 0.0f);
}

TEST(SteeringWheelTest, ATapWithoutADragLetsTheTurnedWheelGo) {
    WheelFixture f;
    f.Press({500.0f, 600.0f});
    f.Drag({600.0f, 500.0f});
    f.wheel.OnPress(false);
    f.wheel.OnDragEnd();
    ASSERT_FLOAT_EQ(f.wheel.wheelAngle, 90.0f);

    f.Press({600.0f, 500.0f});
    // A tap brings no OnDragEnd, so this release alone has to clear the hold, or the wheel would
    // stay at 90. Nine frames of ten degrees then bring it to 0.
    f.wheel.OnPress(false);  // released without moving
    EXPECT_FALSE(f.wheel.isHold);
    f.scene.frames(9);
    EXPECT_FLOAT_EQ(f.wheel.wheelAngle, 0.0f);
    EXPECT_FLOAT_EQ(f.scene.car().steerInput, 0.0f);
}

TEST(HandBrakeButtonTest, HoldingDriftsAndReleasingEndsTheDriftOnlyOnceTheCarStopsDrifting) {
    struct Case {
        const char* name;
        bool extreme, drifting;
        bool modeWhileHeld, modeAfterRelease;
    };
    // The handbrake input follows the button in each row; the rows differ in driftMode. A car
    // still drifting at release keeps the mode, and in drift-extreme the button leaves driftMode
    // as it was.
    const Case cases[] = {
        {"grip car", false, false, true, false},
        {"still drifting", false, true, true, true},
        {"drift-extreme holds the mode", true, false, false, false},
    };
    for (const Case& c : cases) {
        DrivingScene scene;
        HandBrakeButton& handBrake = scene.Make<HandBrakeButton>("HandBrake");
        TheManager::driftExtremeMode = c.extreme;
        handBrake.OnPress(true);
        EXPECT_EQ(TheManager::driftMode, c.modeWhileHeld) << c.name;
        EXPECT_FLOAT_EQ(scene.car().handbrakeInput, 1.0f) << c.name;
        // Set after the press and before the release, which reads it; no frame runs between that
        // could let the car update it.
        scene.car().driftingNow = c.drifting;
        handBrake.OnPress(false);
        EXPECT_EQ(TheManager::driftMode, c.modeAfterRelease) << c.name;
        EXPECT_FLOAT_EQ(scene.car().handbrakeInput, 0.0f) << c.name;
    }
}

TEST(HandBrakeButtonTest, DriftModeGivesTheWheelsTheDriftFriction) {
    DrivingScene scene;
    HandBrakeButton& handBrake = scene.Make<HandBrakeButton>("HandBrake");
    Kelvo_WheelCollider& rear = *scene.car().RearLeftWheelCollider;
    // Read before the press, to have a value for the release to restore. The car is not drifting,
    // so letting go ends the mode and brings the grip back.
    const float grip = rear.wheelCollider()->sidewaysFriction().extremumSlip;
    handBrake.OnPress(true);
    EXPECT_NE(rear.wheelCollider()->sidewaysFriction().extremumSlip, grip);
    handBrake.OnPress(false);
    EXPECT_FLOAT_EQ(rear.wheelCollider()->sidewaysFriction().extremumSlip, grip);
}

TEST(BrakeButtonTest, FullBrakeWithTheBrakeFlaresWhileHeldAndTheGasPutsThemOut) {
    DrivingScene scene;
    BrakeButton& brake = scene.Make<BrakeButton>("Brake");
    engine::GameObject& brakeFlares = *TheManager::refs.brakeLensFlares;
    brake.OnPress(true);
    EXPECT_FLOAT_EQ(scene.car().brakeInput, 1.0f);
    EXPECT_TRUE(brakeFlares.activeSelf());
    brake.OnPress(false);
    EXPECT_FLOAT_EQ(scene.car().brakeInput, 0.0f);
    EXPECT_FALSE(brakeFlares.activeSelf());

    scene.car().setEnabled(false);  // its own light step stays out of the way
    scene.car().direction = -1;
    brake.OnPress(true);
    EXPECT_TRUE(TheManager::refs.reverseLensFlares->activeSelf()) << "reversing";
    EXPECT_FALSE(brakeFlares.activeSelf());
    // The brake is still held here, so it is the gas that has to put the flares out, and it is
    // given a frame to do so.
    scene.Make<GasButton>("Gas").OnPress(true);
    scene.frames(1);
    EXPECT_FALSE(TheManager::refs.reverseLensFlares->activeSelf());
}

TEST(NitroButtonsTest, TheCameraBoostNeedsMoreThanTenInTheTank) {
    struct Case {
        bool second;  // NOSButton
        float tank, gas;
        float boostInput;
        bool cameraBoost;
    };
    // Both limits are strict: 10 in the tank is too little and 10.5 is enough. The second button
    // also needs gas above 0.5, while the first works with no gas. The boost input itself is given
    // in all rows, whatever the tank.
    const Case cases[] = {
        {false, 10.0f, 0.0f, 2.51f, false}, {false, 10.5f, 0.0f, 2.51f, true},
        {true, 10.0f, 1.0f, 1.51f, false},  {true, 50.0f, 0.5f, 1.51f, false},
        {true, 50.0f, 0.6f, 1.51f, true},
    };
    for (const Case& c : cases) {
        DrivingScene scene;
        engine::Camera& camera = scene.Make<engine::Camera>("Camera");
        camera.fieldOfView = 55.0f;
        TheManager::refs.mainGamePlayCam = engine::handleOf(camera);
        scene.car().NoS = c.tank;
        scene.car().gasInput = c.gas;
        NitroButton& first = scene.Make<NitroButton>("Nitro");
        NOSButton& second = scene.Make<NOSButton>("NOS");
        auto press = [&](bool pressed) {
            c.second ? second.OnPress(pressed) : first.OnPress(pressed);
        };
        press(true);
        EXPECT_FLOAT_EQ(scene.car().boostInput, c.boostInput) << c.tank;
        EXPECT_EQ(TheManager::boosting, c.cameraBoost) << c.tank << " " << c.gas;
        EXPECT_FLOAT_EQ(TheManager::lastFov, c.cameraBoost ? 55.0f : 0.0f);
        press(false);
        EXPECT_FLOAT_EQ(scene.car().boostInput, 1.0f);
        EXPECT_FALSE(TheManager::boosting);
        EXPECT_FALSE(NOSButton::pressed);
    }
}

TEST(NitroButtonsTest, ThePickupBoostAddsToTheSecondButton) {
    DrivingScene scene;
    NOSButton& nos = scene.Make<NOSButton>("NOS");
    // OnPress adds this to the button's own 1.51, so it has to be set first.
    NOSButton::extraNos = 1.0f;
    nos.OnPress(true);
    EXPECT_TRUE(NOSButton::pressed);
    EXPECT_FLOAT_EQ(scene.car().boostInput, 2.51f);
}

// Real fingers on toolkit widgets: the pedal under one, the wheel under another.
TEST(ToolkitFingers, APedalAndTheWheelTakeTheirOwnFingers) {
    DrivingScene scene;
    auto widget = [&](const char* name, engine::Vector3 at, engine::Vector3 size) -> auto& {
        engine::GameObject& o = scene.engine().createObject(name);
        o.transform().setPosition(at);
        o.AddComponent<engine::UiWidgetCollider>().size = size;
        return o;
    };
    engine::GameObject& gasObject = widget("Gas", {1.2f, -0.5f, 0.0f}, {0.3f, 0.3f, 0.0f});
    GasButton& gas = gasObject.AddComponent<GasButton>();
    engine::GameObject& wheelObject = widget("Wheel", {-1.2f, -0.5f, 0.0f}, {0.6f, 0.6f, 0.0f});
    SteeringWheel& wheel = wheelObject.AddComponent<SteeringWheel>();
    scene.frames(1);
    const engine::Vector2 centre = *engine::uiScreenCenter(wheelObject);
    EXPECT_EQ(wheel.wheelCenter, centre);

    engine::InputInjector& input = engine::mediaOf(scene.engine()).injector();
    input.touchDown(1, *engine::uiScreenCenter(gasObject));
    // Finger 2 lands 100 px above the centre, the wheel's zero angle, and then moves to its right,
    // a turn of 90 degrees. Finger 1 stays on the pedal meanwhile, so the gas keeps rising.
    input.touchDown(2, centre + engine::Vector2{0.0f, 100.0f});
    scene.frames(1);
    EXPECT_TRUE(GasButton::pressed);
    EXPECT_TRUE(wheel.isHold);
    input.touchMove(2, centre + engine::Vector2{100.0f, 0.0f});
    scene.frames(2);
    EXPECT_FLOAT_EQ(wheel.wheelAngle, 90.0f);
    EXPECT_GT(scene.car().steerInput, 0.0f);
    EXPECT_GT(gas.input, 0.0f);

    input.touchUp(1);
    input.touchUp(2);
    scene.frames(1);
    EXPECT_FALSE(GasButton::pressed);
    EXPECT_FALSE(wheel.isHold);
}

}  // namespace
}  // namespace driving_test
