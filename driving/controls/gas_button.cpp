/*
 * Turns the pedal's held state into a gradual gas value: OnPress only sets the ramp direction, and
 * Update applies it each frame.
 */
#include "driving/controls/gas_button.h"

#include <algorithm>

#include "driving/controls/control_target.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/the_manager.h"

void GasButton::Awake() {
    KelvoSettingsInstance = Kelvo_Settings::Instance();
}

void GasButton::OnPress(bool isPressed) {
    direction = isPressed ? 8.0f : -10.0f;
    pressed = isPressed;
    ShowButtonSprite(img, isPressed, PressedSprite, UnpressedSprite);
}

void GasButton::Pressed() {
    if (!KelvoSettingsInstance) {
        KelvoSettingsInstance = Kelvo_Settings::Instance();
    }
    // With keyboard control the ramp stops too, so input keeps its last value.
    if (KelvoSettingsInstance->controllerType == Kelvo_Settings::ControllerType::Keyboard) {
        return;
    }
    // A held 0.02 s frame adds 0.16 and a released one subtracts 0.2, kept within 0 to 1.
    input = std::clamp(input + engine().time().frameTime() * direction, 0.0f, 1.0f);
    if (Kelvo_CarControllerV3* car = ControlledCar()) {
        car->gasInput = input;
    }
    if (pressed) {
        TheManager::SetActiveLensFlares(false);
    }
}

void GasButton::Update() {
    Pressed();
}
