/*
 * Press handlers that set the car's boost input and decide whether the camera joins in through
 * TheManager's boosting flag. Both buttons share the same start and end steps.
 */
#include "driving/controls/nitro_buttons.h"

#include "driving/controls/control_target.h"
#include "engine/media/render/camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

namespace {

constexpr float kCameraBoostTank = 10.0f;

void StartCameraBoost() {
    TheManager::boosting = true;
    if (const engine::Camera* camera = TheManager::refs.mainGamePlayCam.get()) {
        // Saved at the press; without a camera the previous value stays.
        TheManager::lastFov = camera->fieldOfView;
    }
}

void EndBoost(Kelvo_CarControllerV3* car) {
    if (car) {
        car->boostInput = 1.0f;
    }
    // Cleared even without a car, so a release always ends the camera boost.
    TheManager::boosting = false;
}

}  // namespace

void NitroButton::OnPress(bool pressed) {
    Kelvo_CarControllerV3* car = ControlledCar();
    if (!pressed) {
        EndBoost(car);
        return;
    }
    if (!car) {
        return;
    }
    car->boostInput = 2.51f;
    if (car->NoS > kCameraBoostTank) {
        StartCameraBoost();
    }
}

void NOSButton::OnPress(bool isPressed) {
    Kelvo_CarControllerV3* car = ControlledCar();
    pressed = isPressed;
    if (!isPressed) {
        EndBoost(car);
        return;
    }
    if (!car) {
        return;
    }
    car->boostInput = extraNos + 1.51f;
    // Exactly 10 in the tank or exactly half gas still boosts the car, but not the camera.
    if (car->NoS > kCameraBoostTank && car->gasInput > 0.5f) {
        StartCameraBoost();
    }
}

void NOSButton::ResetStatics() {
    extraNos = 0.0f;
    pressed = false;
}
