/*
 * Turns press and release events into a gradual input between 0 and 1. The handlers only set a
 * flag; Update() moves the input by frame time, so the ramp takes equally long at different frame
 * rates.
 */
#include "state/car/kelvo_ui_controller.h"

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "state/car/kelvo_settings.h"

void Kelvo_UIController::Awake() {
    KelvoSettingsInstance = Kelvo_Settings::Instance();
}

void Kelvo_UIController::OnPointerDown(const engine::PointerEventData& data) {
    (void)data;
    pressing = true;
}

void Kelvo_UIController::OnPointerUp(const engine::PointerEventData& data) {
    (void)data;
    pressing = false;
}

void Kelvo_UIController::Update() {
    const Kelvo_Settings& settings = *KelvoSettingsInstance;
    const float dt = engine().time().frameTime();
    if (pressing) {
        input += dt * settings.UIButtonSensitivity;
    } else {
        input -= dt * settings.UIButtonGravity;
    }
    // Without the upper limit a long hold would build up a surplus that delays the fall after
    // release.
    input = engine::math::clamp01(input);
}

void Kelvo_UIController::OnDisable() {
    input = 0.0f;
    // The release may not arrive while disabled; a flag left set would start the ramp again on
    // enabling.
    pressing = false;
}

void Kelvo_UIController::Register(engine::ComponentRegistry& registry) {
    using U = Kelvo_UIController;
    registry.add<U>("Kelvo_UIController")
        .field("input", &U::input)
        .field("pressing", &U::pressing)
        .method("OnPress", &U::OnPress);
}
