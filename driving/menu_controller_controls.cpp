// The controller's operations behind the on-screen controls: control modes, gears and the car
// toggles.
#include "driving/menu_controller.h"

#include "driving/scene_objects.h"

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/toolkit/widgets.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

// Indexed by control mode: 0 for arrows, 1 for steering, 2 for tilt. Steering shifts the pivot by
// 40 in y, tilt by -100.
constexpr engine::Vector3 kNosPivotByMode[] = {{0, 0, 0}, {0, 40, 0}, {0, -100, 0}};

void ShowPair(const engine::Handle<engine::GameObject>& on,
              const engine::Handle<engine::GameObject>& off, bool state) {
    SetActiveIfAny(on, state);
    SetActiveIfAny(off, !state);
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// The mode must be 0, 1 or 2, because it indexes the pivot table without a check. A further mode
// needs a table entry as well as a panel line. The choice is stored without a player name, unlike
// the gear type.
void MenuController::ActivateControlMode(int mode) {
    SetPref(engine().prefs(), PrefKeys::SelectedController, mode);
    SetActiveIfAny(arrowsControllerParent, mode == 0);
    SetActiveIfAny(steeringControllerParent, mode == 1);
    SetActiveIfAny(tiltControllerParent, mode == 2);
    if (engine::GameObject* pivot = nosPivot.get()) {
        pivot->transform().setLocalPosition(kNosPivotByMode[mode]);
    }
}

void MenuController::ActivateArrowsController() {
    ActivateControlMode(0);
}
void MenuController::ActivateSteeringController() {
    ActivateControlMode(1);
}
void MenuController::ActivateTiltController() {
    ActivateControlMode(2);
}

void MenuController::ManualShiftingButton() {
    EnableManualShifting();
    // The stored value is 1 for manual and 0 for automatic shifting.
    SetPref(engine().prefs(), PrefKeys::CurrentGearShiftingType, 1, TheManager::currentPlayerName);
}

void MenuController::AutomaticShiftingButton() {
    EnableAutomaticShifting();
    SetPref(engine().prefs(), PrefKeys::CurrentGearShiftingType, 0, TheManager::currentPlayerName);
}

// The shift routine runs on this component, so it lives as long as the scene's controller.
void MenuController::GearUp() {
    Kelvo_CarControllerV3* car = kelvoController.get();
    // The highest gear index is totalGears - 1: with 6 gears, a shift from 4 to 5 is allowed and
    // one from 5 is refused. A car in reverse goes to gear 0, not to the number after its current
    // gear. Requests during a running shift are dropped.
    if (car && car->currentGear < car->totalGears - 1 && !car->changingGear) {
        StartRoutine(car->ChangingGear(car->direction == -1 ? 0 : car->currentGear + 1));
    }
}

void MenuController::GearDown() {
    Kelvo_CarControllerV3* car = kelvoController.get();
    if (car && car->currentGear >= 0) {
        StartRoutine(car->ChangingGear(car->currentGear - 1));
    }
}

void MenuController::HeadLightsButton() {
    if (headLightsOn) {
        DisableHeadLights();
    } else {
        EnableHeadLights();
    }
}

void MenuController::EnableHeadLights() {
    SetActiveIfAny(TheManager::refs.headLightsParent, true);
    if (engine::UiButton* button = headLightButton.get()) {
        button->setDefaultColor(engine::Color::white());
    }
    // Flares belong to the outside view. HangCameraOnAnchor switches them off for the hood and
    // inside views, so they must not come back here.
    SetActiveIfAny(TheManager::refs.headLensFlares, currentCameraMode == "TPS");
    headLightsOn = true;
    ShowPair(headlightsOnObject, headlightsOffObject, true);
}

// The car's own flag is the state, and the icons are set from it after the flip. Without a car
// nothing changes, so icons and flag cannot drift apart. The two toggles below work the same way.
void MenuController::AbsButton() {
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->ABS = !car->ABS;
        engine().log().info(std::string(BoolText(car->ABS)) + "---------");
        ShowPair(absOnObject, absOffObject, car->ABS);
    }
}

void MenuController::EspButton() {
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->ESP = !car->ESP;
        ShowPair(espOnObject, espOffObject, car->ESP);
    }
}

void MenuController::TCSButton() {
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->TCS = !car->TCS;
        ShowPair(tcsOnObject, tcsOffObject, car->TCS);
    }
}

void MenuController::DriftGripButton() {
    TheManager::driftExtremeMode = !TheManager::driftExtremeMode;
    TheManager::driftMode = !TheManager::driftMode;
    // Applied after both flags have flipped. The flags are static, so they change even when there
    // is no car.
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        ApplyWheelBehaviour(*car);
    }
    engine().log().info(BoolText(TheManager::driftExtremeMode));
    SetActiveIfAny(driftOnObject, !TheManager::driftExtremeMode);
    SetActiveIfAny(gripOnObject, TheManager::driftExtremeMode);
}

void MenuController::StopCarForVisual() {
    ResetCarInputs();
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        // Written after the reset, so these values are the ones that stay: handbrake on, with no
        // steering, gas or brake.
        car->steerInput = 0.0f;
        car->handbrakeInput = 1.0f;
        car->boostInput = 1.0f;
        car->gasInput = 0.0f;
        car->brakeInput = 0.0f;
    }
}
