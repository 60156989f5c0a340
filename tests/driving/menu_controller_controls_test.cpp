/*
 * Tests the controller's buttons for steering mode, gear shifting, lights, driving aids and drift,
 * and its resetting of the car's inputs. Each test builds a DrivingScene, links stand-alone
 * objects to the controller's fields, calls the button method directly and then checks the car,
 * the markers and, where it applies, the stored preference. Tables hold the cases where several
 * buttons share a pattern. Several checks go through statics of TheManager, GasButton and
 * Kelvo_Settings, so the tests depend on that state being fresh when a scene begins.
 */
#include <gtest/gtest.h>

#include "engine/base/prefs.h"
#include "engine/core/transform.h"
#include "engine/media/toolkit/widgets.h"
#include "state/prefs/pref_access.h"
#include "tests/driving/driving_scene.h"

namespace driving_test {
namespace {

TEST(ControlModes, EachModeShowsItsControlsMovesTheNitroAndIsStored) {
    struct Case {
        // A pointer to member function lets one loop press each of the three buttons.
        void (MenuController::*activate)();
        // Serves both as the stored value and as the index of the controls that must be visible.
        int mode;
        engine::Vector3 nosPivot;
    };
    const Case cases[] = {
        {&MenuController::ActivateArrowsController, 0, {0, 0, 0}},
        {&MenuController::ActivateSteeringController, 1, {0, 40, 0}},
        {&MenuController::ActivateTiltController, 2, {0, -100, 0}},
    };
    DrivingScene scene;
    MenuController& menu = scene.menu();
    // Only the arrows start visible, so the first case, the wheel, has to hide one parent and show
    // another.
    engine::GameObject* parents[] = {&scene.Object("Arrows"), &scene.Object("Wheel", false),
                                     &scene.Object("Tilt", false)};
    menu.arrowsControllerParent = engine::handleOf(*parents[0]);
    menu.steeringControllerParent = engine::handleOf(*parents[1]);
    menu.tiltControllerParent = engine::handleOf(*parents[2]);
    engine::GameObject& pivot = scene.Object("NosPivot");
    menu.nosPivot = engine::handleOf(pivot);
    // Tilt comes up twice, once after the wheel and once after the arrows. The pivot must be at
    // {0, -100, 0} both times, which shows that the position is set outright and not added to the
    // previous one.
    for (const Case& c : {cases[1], cases[2], cases[0], cases[2]}) {
        (menu.*c.activate)();
        // The fallback -1 matches no mode, so a key that was never written fails the check.
        EXPECT_EQ(scene.engine().prefs().getInt("SelectedController", -1), c.mode);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(parents[i]->activeSelf(), i == c.mode) << c.mode;
        }
        EXPECT_EQ(pivot.transform().localPosition(), c.nosPivot);
    }
}

TEST(GearShiftingButtons, ManualAndAutomaticAreAppliedMarkedAndStoredForThePlayer) {
    DrivingScene scene;
    TheManager::currentPlayerName = "P2";
    MenuController& menu = scene.menu();
    engine::GameObject& gears = scene.Object("Gears", false);
    engine::GameObject& manual = scene.WithChild("ManualButton");
    engine::GameObject& automatic = scene.WithChild("AutomaticButton");
    menu.manualGearShiftingParent = engine::handleOf(gears);
    menu.EnableManualShiftingButton = engine::handleOf(manual);
    menu.EnableAutomaticShiftingButton = engine::handleOf(automatic);
    // The key is built for "P2", the current player set above, so a value stored under another
    // player's key would not be found.
    const std::string key = PrefKeyText(PrefKeys::CurrentGearShiftingType, "P2");

    menu.ManualShiftingButton();
    // The flag and the stored number run in opposite directions: manual is false here but 1 in the
    // preferences, and automatic is true and 0.
    EXPECT_FALSE(Kelvo_Settings::Instance()->useAutomaticGear);
    EXPECT_TRUE(gears.activeSelf());
    // Child 0 is the marker that WithChild() put under the button; exactly one of the two markers
    // may be on.
    EXPECT_TRUE(manual.childAt(0).activeSelf());
    EXPECT_FALSE(automatic.childAt(0).activeSelf());
    EXPECT_EQ(scene.engine().prefs().getInt(key, -1), 1);
    EXPECT_EQ(TheManager::currentGearShiftingType(), 1);

    menu.AutomaticShiftingButton();
    EXPECT_TRUE(Kelvo_Settings::Instance()->useAutomaticGear);
    EXPECT_FALSE(gears.activeSelf());
    EXPECT_FALSE(manual.childAt(0).activeSelf());
    EXPECT_TRUE(automatic.childAt(0).activeSelf());
    EXPECT_EQ(scene.engine().prefs().getInt(key, -1), 0);
}

// The car is held still (its own steps off) so only the buttons shift.
TEST(GearButtons, ShiftThroughTheControllersRoutineWithinTheBox) {
    // Reverse is gear 0 driven backwards (direction -1).
    struct Case {
        const char* name;
        bool up;
        int gear, direction;
        // Whether a shift is already under way when the button is pressed.
        bool changing;
        int expectedGear, expectedDirection;
    };
    // Reverse and first share gear number 0, so the first two cases change only the direction.
    // Gear 5 is the top of the box, where pressing up must leave everything as it was.
    const Case cases[] = {
        {"down from first selects reverse", false, 0, 1, false, 0, -1},
        {"up from reverse selects first", true, 0, -1, false, 0, 1},
        {"up", true, 2, 1, false, 3, 1},
        {"down", false, 3, 1, false, 2, 1},
        {"no gear above the top", true, 5, 1, false, 5, 1},
        {"no second shift while one runs", true, 2, 1, true, 2, 1},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps a shift from one case out of the next.
        DrivingScene scene;
        Kelvo_CarControllerV3& car = scene.car();
        // The car gets its first frames before it is switched off, so its start-up is over when
        // the gear state is set by hand.
        scene.frames(2);
        car.setEnabled(false);
        car.currentGear = c.gear;
        car.direction = c.direction;
        car.changingGear = c.changing;
        c.up ? scene.menu().GearUp() : scene.menu().GearDown();
        // A shift must be running right after the press if one already was, or if the case expects
        // a change. Down from first keeps gear 0 but turns direction 1 into -1, so comparing gears
        // alone would miss it. At the top gear neither changes, so no shift may begin.
        EXPECT_EQ(car.changingGear,
                  c.changing || c.expectedGear != c.gear || c.expectedDirection != c.direction)
            << c.name << ": the shift starts at once";
        // The shift takes time to finish, so the resulting gear is read only after these frames.
        scene.frames(40);
        EXPECT_EQ(car.currentGear, c.expectedGear) << c.name;
        EXPECT_EQ(car.direction, c.expectedDirection) << c.name;
    }
}

TEST(CarToggles, HeadLightsSwitchWithTheirButtonTintMarkersAndFlares) {
    DrivingScene scene;
    MenuController& menu = scene.menu();
    engine::GameObject& lights = scene.Object("HeadLights", false);
    engine::GameObject& flares = scene.Object("HeadFlares", false);
    TheManager::refs.headLightsParent = engine::handleOf(lights);
    TheManager::refs.headLensFlares = engine::handleOf(flares);
    engine::UiButton& button = scene.Make<engine::UiButton>("HeadLightButton");
    menu.headLightButton = engine::handleOf(button);
    // Both markers start visible, so the first press has to hide the "off" one.
    engine::GameObject& on = scene.Object("On");
    engine::GameObject& off = scene.Object("Off");
    menu.headlightsOnObject = engine::handleOf(on);
    menu.headlightsOffObject = engine::handleOf(off);

    struct Step {
        const char* cameraMode;
        bool lightsOn, flaresOn;
        engine::Color tint;
    };
    // Each press flips the lights, so the steps build on each other: on, off, on. The last one
    // uses the "Hood" camera, where the lights come on but the flares stay hidden.
    const Step steps[] = {
        {"TPS", true, true, engine::Color::white()},
        {"TPS", false, false, {0.5f, 0.5f, 0.5f, 1.0f}},
        {"Hood", true, false, engine::Color::white()},
    };
    for (const Step& s : steps) {
        menu.currentCameraMode = s.cameraMode;
        menu.HeadLightsButton();
        EXPECT_EQ(menu.headLightsOn, s.lightsOn) << s.cameraMode;
        EXPECT_EQ(lights.activeSelf(), s.lightsOn);
        EXPECT_EQ(flares.activeSelf(), s.flaresOn) << s.cameraMode;
        EXPECT_EQ(on.activeSelf(), s.lightsOn);
        EXPECT_EQ(off.activeSelf(), !s.lightsOn);
        EXPECT_EQ(button.defaultColor, s.tint);
    }
}

TEST(CarToggles, AidsFlipWithTheirMarkersAndAbsIsLogged) {
    struct Case {
        void (MenuController::*toggle)();
        // Pointers to data members select the car's flag and its two marker fields, so ABS, ESP
        // and TCS share one check.
        bool Kelvo_CarControllerV3::*flag;
        engine::Handle<engine::GameObject> MenuController::*on;
        engine::Handle<engine::GameObject> MenuController::*off;
    };
    const Case cases[] = {
        {&MenuController::AbsButton, &Kelvo_CarControllerV3::ABS, &MenuController::absOnObject,
         &MenuController::absOffObject},
        {&MenuController::EspButton, &Kelvo_CarControllerV3::ESP, &MenuController::espOnObject,
         &MenuController::espOffObject},
        {&MenuController::TCSButton, &Kelvo_CarControllerV3::TCS, &MenuController::tcsOnObject,
         &MenuController::tcsOffObject},
    };
    for (const Case& c : cases) {
        DrivingScene scene;
        MenuController& menu = scene.menu();
        engine::GameObject& on = scene.Object("On");
        engine::GameObject& off = scene.Object("Off", false);
        menu.*c.on = engine::handleOf(on);
        menu.*c.off = engine::handleOf(off);
        // The starting value is read and not assumed, because the test is about flipping: a flag
        // that starts true must go to false and back.
        const bool before = scene.car().*c.flag;
        (menu.*c.toggle)();
        EXPECT_EQ(scene.car().*c.flag, !before);
        EXPECT_EQ(on.activeSelf(), !before);
        EXPECT_EQ(off.activeSelf(), before);
        (menu.*c.toggle)();
        EXPECT_EQ(scene.car().*c.flag, before);
        EXPECT_EQ(on.activeSelf(), before);
    }
    DrivingScene scene;
    // Fixed to true so that the first press is known to log "False". The two texts differ, so the
    // first record cannot satisfy the second check.
    scene.car().ABS = true;
    scene.menu().AbsButton();
    EXPECT_TRUE(scene.Logged("False---------"));
    scene.menu().AbsButton();
    EXPECT_TRUE(scene.Logged("True---------"));
}

TEST(CarToggles, DriftGripFlipsBothModesAndTheWheelsFriction) {
    DrivingScene scene;
    MenuController& menu = scene.menu();
    engine::GameObject& drift = scene.Object("Drift");
    engine::GameObject& grip = scene.Object("Grip", false);
    menu.driftOnObject = engine::handleOf(drift);
    menu.gripOnObject = engine::handleOf(grip);
    Kelvo_WheelCollider& rear = *scene.car().RearLeftWheelCollider;
    // Taken before any press as the reference: drift must change the slip, and the second press
    // must bring this same value back.
    const float gripSlip = rear.wheelCollider()->sidewaysFriction().extremumSlip;

    menu.DriftGripButton();
    EXPECT_TRUE(TheManager::driftExtremeMode);
    EXPECT_TRUE(TheManager::driftMode);
    EXPECT_NE(rear.wheelCollider()->sidewaysFriction().extremumSlip, gripSlip);
    // The marker shown is the mode the button would switch to: with drift on, the "Drift" object
    // is hidden and "Grip" is visible.
    EXPECT_FALSE(drift.activeSelf());
    EXPECT_TRUE(grip.activeSelf());
    EXPECT_TRUE(scene.Logged("True"));

    menu.DriftGripButton();
    EXPECT_FALSE(TheManager::driftExtremeMode);
    EXPECT_FALSE(TheManager::driftMode);
    EXPECT_FLOAT_EQ(rear.wheelCollider()->sidewaysFriction().extremumSlip, gripSlip);
    EXPECT_TRUE(drift.activeSelf());
    EXPECT_FALSE(grip.activeSelf());
}

// Puts the car and the on-screen controls into a busy state for the reset tests, and checks the
// rest state afterwards. The scene is declared first because the members below are initialized
// from it, in declaration order.
struct RestFixture {
    DrivingScene scene;
    GasButton& gas = scene.Make<GasButton>("Gas");
    HandBrakeButton& handBrake = scene.Make<HandBrakeButton>("HandBrake");
    ArrowsControlButton& left = scene.Make<ArrowsControlButton>("Left");
    ArrowsControlButton& right = scene.Make<ArrowsControlButton>("Right");
    engine::GameObject& gasPivot = scene.Object("GasPivot");
    engine::GameObject& handBrakePivot = scene.Object("HandBrakePivot");

    RestFixture() {
        MenuController& menu = scene.menu();
        menu.gasButton = engine::handleOf(gas);
        menu.handBrakeButton = engine::handleOf(handBrake);
        menu.leftButton = engine::handleOf(left);
        menu.rightButton = engine::handleOf(right);
        gas.gasSpritePivot = engine::handleOf(gasPivot.transform());
        handBrake.handBrakeSpritePivot = engine::handleOf(handBrakePivot.transform());
        // With its own steps off, the car cannot overwrite the inputs set below, so what a test
        // reads afterwards comes from the controller or the buttons.
        scene.car().setEnabled(false);

        gas.OnPress(true);
        // Set after OnPress(), so the pedal holds exactly 0.7 whatever the press itself wrote.
        gas.input = 0.7f;
        // All three angles are non-zero so that the check can tell the two that are cleared from
        // the one that is kept.
        gasPivot.transform().setLocalEulerAngles({20.0f, 10.0f, 30.0f});
        handBrakePivot.transform().setLocalEulerAngles({0.0f, 0.0f, 45.0f});
        left.lpressing = true;
        right.rpressing = true;
        Kelvo_CarControllerV3& car = scene.car();
        // Every input starts away from its released value, so a reset that skips one is noticed.
        // Boost rests at 1, not 0, and therefore starts at 2.51.
        car.gasInput = 0.7f;
        car.steerInput = -0.4f;
        car.handbrakeInput = 1.0f;
        car.boostInput = 2.51f;
        car.brakeInput = 1.0f;
    }
    // The hand brake is a parameter because it is the one input that differs: 0 after a plain
    // reset, 1 after stopping the car for display.
    void ExpectAtRest(float handbrake) {
        Kelvo_CarControllerV3& car = scene.car();
        EXPECT_FLOAT_EQ(car.gasInput, 0.0f);
        EXPECT_FLOAT_EQ(car.steerInput, 0.0f);
        EXPECT_FLOAT_EQ(car.handbrakeInput, handbrake);
        EXPECT_FLOAT_EQ(car.boostInput, 1.0f);
        EXPECT_FLOAT_EQ(car.brakeInput, 0.0f);
        EXPECT_FLOAT_EQ(gas.input, 0.0f);
        EXPECT_FLOAT_EQ(gas.direction, -10.0f);
        // The pressed flag is static, shared by all gas buttons, so it is read through the class.
        EXPECT_FALSE(GasButton::pressed);
        EXPECT_FALSE(left.lpressing || right.rpressing);
        const engine::Vector3 gasAngles = gasPivot.transform().localEulerAngles();
        // Angles are compared with a small tolerance, since reading them back from a rotation can
        // round. X goes from 20 to 0 and y from 10 to 0, while z stays at 30.
        EXPECT_NEAR(gasAngles.x, 0.0f, 1e-3f);
        EXPECT_NEAR(gasAngles.y, 0.0f, 1e-3f);
        EXPECT_NEAR(gasAngles.z, 30.0f, 1e-3f) << "the pedal keeps its tilt";
        EXPECT_NEAR(handBrakePivot.transform().localEulerAngles().z, 0.0f, 1e-3f);
    }
};

TEST(ResetCarInputsTest, PutsTheCarAndTheControlsAtRestAndEndsAHandBrakeDrift) {
    RestFixture f;
    // Set without driftExtremeMode, which marks the drift as one that the reset has to end.
    TheManager::driftMode = true;
    f.scene.menu().ResetCarInputs();
    f.ExpectAtRest(0.0f);
    EXPECT_FALSE(TheManager::driftMode);
    // The car's own steps are still off, so gas appearing during these frames would come from
    // elsewhere, such as a pedal that still counts as held.
    f.scene.frames(3);
    EXPECT_FLOAT_EQ(f.scene.car().gasInput, 0.0f) << "the released pedal stays at rest";
}

TEST(ResetCarInputsTest, ADriftExtremeEventKeepsItsDriftMode) {
    RestFixture f;
    TheManager::driftMode = true;
    // With this flag also set, the reset must leave driftMode alone; it is the only difference
    // from the set-up of the previous test.
    TheManager::driftExtremeMode = true;
    f.scene.menu().ResetCarInputs();
    EXPECT_TRUE(TheManager::driftMode);
}

TEST(ResetCarInputsTest, StopCarForVisualAlsoHoldsTheHandBrake) {
    RestFixture f;
    // Expects the same rest state as ResetCarInputs() except for the hand brake, which must be
    // fully on so that the car stays put.
    f.scene.menu().StopCarForVisual();
    f.ExpectAtRest(1.0f);
}

TEST(MenuControllerContent, TheRealControllerTakesTheContentNameAndTheCarReachesIt) {
    DrivingScene scene;
    engine::GameObject& object = scene.engine().createObject("Placed");
    // Creates the component by its registered name, as content does, so the test covers the name
    // and not just the C++ type.
    engine::Component* placed = object.AddComponent("MenuController");
    // An assertion that ends the test, because a null or wrongly typed component means the name is
    // not bound to the controller.
    ASSERT_NE(dynamic_cast<MenuController*>(placed), nullptr);
    EXPECT_NE(object.AddComponent("DrivingSceneLink"), nullptr) << "car tests keep the base";
    MenuController& menu = scene.menu();
    EXPECT_FLOAT_EQ(menu.mileMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(menu.closestDistance, 1'000'000.0f);
    EXPECT_FLOAT_EQ(menu.driftMultiplier, 1.0f);
    // Written through the derived class and read through DrivingSceneLink: both names must reach
    // the same static. A second definition in MenuController would leave the base value unchanged
    // and fail here.
    MenuController::defMinFOV = 50.0f;
    EXPECT_FLOAT_EQ(DrivingSceneLink::defMinFOV, 50.0f) << "one field-of-view base for both";
}

}  // namespace
}  // namespace driving_test
