/*
 * Turns held left and right buttons into one steering value. Presses only set flags; Update ramps
 * the inputs over frame time and writes their difference to the car.
 */
#include "driving/controls/arrows_control_button.h"

#include <algorithm>

#include "driving/controls/control_target.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "state/car/kelvo_car_controller_v3.h"

namespace {

// Stays within 0 to 1: from 0.5, a rise of 2 held for 0.1 s gives 0.7.
float Ramp(float value, bool pressing, float rise, float fall, float dt) {
    return std::clamp(value + (pressing ? dt * rise : -dt * fall), 0.0f, 1.0f);
}

}  // namespace

void ArrowsControlButton::OnPress(bool pressed) {
    if (right) {
        rpressing = pressed;
    }
    if (left) {
        lpressing = pressed;
    }
    ShowButtonSprite(img, pressed, PressedSprite, UnpressedSprite);
}

void ArrowsControlButton::Update() {
    const float dt = engine().time().frameTime();
    if (right) {
        rightInput = Ramp(rightInput, rpressing, sensitivity, gravity, dt);
    }
    if (left) {
        leftInput = Ramp(leftInput, lpressing, sensitivity, gravity, dt);
    }
    if (Kelvo_CarControllerV3* car = ControlledCar()) {
        // Both inputs at full cancel out: 1 - 1 steers straight.
        car->steerInput = rightInput - leftInput;
    }
}

void ArrowsControlButton::ResetStatics() {
    sensitivity = 0.0f;
    rightInput = 0.0f;
    leftInput = 0.0f;
}
