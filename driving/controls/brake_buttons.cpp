/*
 * Press and release handlers that write full or zero brake and handbrake input to the controlled
 * car and swap the button sprites. The lights, flares, drift flag and sprites still change when no
 * car exists.
 */
#include "driving/controls/brake_buttons.h"

#include "driving/controls/control_target.h"
#include "driving/menu_controller.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

void BrakeButton::OnPress(bool pressed) {
    Kelvo_CarControllerV3* car = ControlledCar();
    if (car) {
        car->brakeInput = pressed ? 1.0f : 0.0f;
    }
    TheManager::SetBrakeMaterial(pressed ? 1.0f : TheManager::brakeLightsOnDefaultEmmision);
    TheManager::SetActiveLensFlares(pressed);
    ShowButtonSprite(img, pressed, PressedSprite, UnpressedSprite);
}

void HandBrakeButton::OnPress(bool pressed) {
    Kelvo_CarControllerV3* car = ControlledCar();
    // Letting go mid-drift skips the block below, so driftMode and the wheel behaviour stay as
    // they are.
    const bool stillDrifting = !pressed && car && car->driftingNow;
    if (!TheManager::driftExtremeMode && !stillDrifting) {
        TheManager::driftMode = pressed;
        if (car) {
            ApplyWheelBehaviour(*car);
        }
    }
    if (car) {
        car->handbrakeInput = pressed ? 1.0f : 0.0f;
    }
    ShowButtonSprite(img, pressed, PressedSprite, UnpressedSprite);
}
