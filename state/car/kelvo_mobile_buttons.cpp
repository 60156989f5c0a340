/*
 * Passes the on-screen steering wheel's value to the player car and lets buttons switch the camera
 * view and the steering mode. Start() takes the shared settings and the car from TheManager, and
 * turns the component off unless the controller type is Mobile. Update() then goes by the saved
 * preference, while ChangeController() writes the flags in the shared settings object.
 */
#include "state/car/kelvo_mobile_buttons.h"

#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_ui_controller.h"
#include "state/car/kelvo_ui_steering_wheel_controller.h"
#include "state/the_manager.h"

void Kelvo_MobileButtons::Start() {
    KelvoSettingsInstance = Kelvo_Settings::Instance();
    carController = TheManager::refs.kelvo_controller;
    if (KelvoSettingsInstance->controllerType != Kelvo_Settings::ControllerType::Mobile) {
        // Disabling this component alone would leave the wheel on screen, so the wheel's object is
        // switched off as well.
        if (Kelvo_UISteeringWheelController* wheel = steeringWheel.get()) {
            wheel->gameObject().SetActive(false);
        }
        setEnabled(false);
        return;
    }
    // Headless canvases draw with no camera of their own, so finding the rig is all there is.
    if (!engine().findObjectOfType<Kelvo_Camera>()) {
        engine().log().info("NO Canvas");
    }
}

void Kelvo_MobileButtons::Update() {
    // Read every frame, so a changed preference takes effect at once. With nothing stored the
    // default 0 counts as "not the wheel", and steerInput is left to its other writers.
    if (engine().prefs().getInt(kControllerTypeKey, 0) != kSteeringWheelType) {
        return;
    }
    const Kelvo_UISteeringWheelController* wheel = steeringWheel.get();
    // A missing wheel counts as 0, and that 0 is still written to the car, so it does not keep an
    // old steering value.
    steeringWheelInput = wheel ? wheel->input : 0.0f;
    gyroInput = 0.0f;
    if (Kelvo_CarControllerV3* car = carController.get()) {
        car->steerInput = gyroInput + steeringWheelInput;
    }
}

void Kelvo_MobileButtons::ChangeCamera() {
    if (engine::Handle<Kelvo_Camera> camera = engine().findObjectOfType<Kelvo_Camera>()) {
        camera->ChangeCamera();
    }
}

void Kelvo_MobileButtons::ChangeController(int index) {
    Kelvo_Settings& settings = *Kelvo_Settings::Instance();
    // Each case sets both flags, so tilt and wheel are not left on together after a switch.
    switch (index) {
        case 0:
            settings.useAccelerometerForSteering = false;
            settings.useSteeringWheelForSteering = false;
            break;
        case 1:
            settings.useAccelerometerForSteering = true;
            settings.useSteeringWheelForSteering = false;
            break;
        case 2:
            settings.useAccelerometerForSteering = false;
            settings.useSteeringWheelForSteering = true;
            break;
        default:
            break;
    }
}

float Kelvo_MobileButtons::GetInput(const Kelvo_UIController* button) {
    return button ? button->input : 0.0f;
}

void Kelvo_MobileButtons::Register(engine::ComponentRegistry& registry) {
    using M = Kelvo_MobileButtons;
    registry.add<M>("Kelvo_MobileButtons")
        .field("steeringWheel", &M::steeringWheel)
        .field("steeringWheelInput", &M::steeringWheelInput)
        .field("gyroInput", &M::gyroInput)
        .method("ChangeCamera", &M::ChangeCamera)
        .method("ChangeController", &M::ChangeController);
}
