/*
 * Switches the head lights and gearbox mode together with the widgets that show them, and puts the
 * car's inputs back at rest. Settings and widgets are changed side by side, so the screen agrees
 * with the car. ResetCarInputs is the longest path: it clears the car and the on-screen controls,
 * then the brake lights and drift flag, and finishes with the wheels.
 */
#include "driving/menu_controller.h"

#include "driving/scene_objects.h"

#include "driving/controls/arrows_control_button.h"
#include "driving/controls/brake_buttons.h"
#include "driving/controls/gas_button.h"
#include "engine/base/math/quaternion.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/toolkit/widgets.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/the_manager.h"

void ApplyWheelBehaviour(Kelvo_CarControllerV3& car) {
    for (const engine::Handle<Kelvo_WheelCollider>* wheel :
         {&car.FrontLeftWheelCollider, &car.FrontRightWheelCollider, &car.RearLeftWheelCollider,
          &car.RearRightWheelCollider}) {
        if (Kelvo_WheelCollider* w = wheel->get()) {
            w->SetProperBehaviourSettings();
        }
    }
}

void MenuController::DisableHeadLights() {
    SetActiveIfAny(TheManager::refs.headLightsParent, false);
    SetActiveIfAny(TheManager::refs.headLensFlares, false);
    if (engine::UiButton* button = headLightButton.get()) {
        button->setDefaultColor({0.5f, 0.5f, 0.5f, 1.0f});
    }
    headLightsOn = false;
    SetActiveIfAny(headlightsOnObject, false);
    SetActiveIfAny(headlightsOffObject, true);
}

// The setting, the gear buttons and the two markers change together; EnableAutomaticShifting is
// the exact reverse.
void MenuController::EnableManualShifting() {
    Kelvo_Settings::Instance()->useAutomaticGear = false;
    SetActiveIfAny(manualGearShiftingParent, true);
    SetFirstChildActive(EnableManualShiftingButton, true);
    SetFirstChildActive(EnableAutomaticShiftingButton, false);
}

void MenuController::EnableAutomaticShifting() {
    Kelvo_Settings::Instance()->useAutomaticGear = true;
    SetActiveIfAny(manualGearShiftingParent, false);
    SetFirstChildActive(EnableAutomaticShiftingButton, true);
    SetFirstChildActive(EnableManualShiftingButton, false);
}

// The car and the controls are tested separately, so a missing one leaves the rest to be reset.
void MenuController::ResetCarInputs() {
    Kelvo_CarControllerV3* car = kelvoController.get();
    GasButton* gas = gasButton.get();
    if (car) {
        car->gasInput = 0.0f;
    }
    if (gas) {
        gas->input = 0.0f;
        gas->direction = -10.0f;
        if (engine::Transform* pivot = gas->gasSpritePivot.get()) {
            // Only the tilt about x and y is removed; the z angle is kept.
            pivot->setLocalEulerAngles({0.0f, 0.0f, pivot->localEulerAngles().z});
        }
    }
    if (HandBrakeButton* handBrake = handBrakeButton.get()) {
        if (engine::Transform* pivot = handBrake->handBrakeSpritePivot.get()) {
            pivot->setLocalRotation(engine::Quaternion::identity());
        }
    }

    if (car) {
        car->steerInput = 0.0f;
    }
    for (ArrowsControlButton* arrow : {leftButton.get(), rightButton.get()}) {
        if (arrow) {
            arrow->lpressing = false;
            arrow->rpressing = false;
        }
    }
    if (car) {
        car->handbrakeInput = 0.0f;
        // Boost rests at 1, unlike the other inputs, which rest at 0.
        car->boostInput = 1.0f;
        car->brakeInput = 0.0f;
    }

    TheManager::SetActiveLensFlares(false);
    // The shared flag is cleared first, so that Pressed() below runs with the pedal released.
    GasButton::pressed = false;
    if (gas) {
        gas->Pressed();
    }

    TheManager::SetBrakeMaterial(TheManager::brakeLightsOnDefaultEmmision);

    // Settled before the wheels are refreshed, because their friction follows this flag. In
    // extreme mode the flag stays as it is.
    if (!TheManager::driftExtremeMode) {
        TheManager::driftMode = false;
    }
    if (car) {
        ApplyWheelBehaviour(*car);
    }
}
