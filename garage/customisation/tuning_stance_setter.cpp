/*
 * Carries camber and ride height between the two sliders and the car. UpdateSliders reads the
 * front-left wheel into the sliders, and Update sends the slider values back to the car each
 * frame. The sliders are therefore to be loaded from a newly shown car first, or Update gives it
 * the positions they already had.
 */
#include "garage/customisation/tuning_stance_setter.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/wheel_collider_component.h"
#include "garage/main_garage_manager.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/the_manager.h"

namespace {

// Ride height = slider / 5 + 0.02, so the slider's 0..1 covers 0.02..0.22.
constexpr float kHeightScale = 5.0f;
constexpr float kHeightBase = 0.02f;

}  // namespace

float TuningStanceSetter::CamberOfSlider() const {
    // With the default multiplier of 15, a slider at 0.5 gives a camber of 7.5; without a slider
    // the camber is 0.
    return camberSlider ? camberSlider->value() * camberMultiplier : 0.0f;
}

float TuningStanceSetter::HeightOfSlider() const {
    return heightSlider ? heightSlider->value() / kHeightScale + kHeightBase : kHeightBase;
}

void TuningStanceSetter::UpdateSliders() {
    Kelvo_CarControllerV3* controller = TheManager::refs.kelvo_controller.get();
    Kelvo_WheelCollider* wheel = controller ? controller->FrontLeftWheelCollider.get() : nullptr;
    if (!wheel || !camberSlider || !heightSlider) {
        engine().log().error("The stance screen has no car wheel or sliders to read");
        return;
    }
    // Inverse of CamberOfSlider; a zero multiplier has no inverse, so the slider goes to 0 instead
    // of dividing.
    camberSlider->setValue(camberMultiplier != 0.0f ? wheel->camber / camberMultiplier : 0.0f);
    if (auto suspension =
            wheel->gameObject().component<engine::physics::WheelColliderComponent>()) {
        // Inverse of HeightOfSlider: a distance of 0.12 gives (0.12 - 0.02) x 5 = 0.5.
        heightSlider->setValue((suspension->suspensionDistance - kHeightBase) * kHeightScale);
    }
}

void TuningStanceSetter::Update() {
    if (!TheManager::refs.kelvo_controller) {
        return;
    }
    camberValue = CamberOfSlider();
    heightValue = HeightOfSlider();
    TheManager::SetSuspension(camberValue, heightValue);
}

void RegisterTuningStanceSetter(engine::ComponentRegistry& reg) {
    using T = TuningStanceSetter;
    reg.add<T>("TuningStanceSetter")
        .field("mgm", &T::mgm)
        .field("heightSlider", &T::heightSlider)
        .field("camberSlider", &T::camberSlider)
        .field("camberValue", &T::camberValue)
        .field("heightValue", &T::heightValue)
        .field("camberMultiplier", &T::camberMultiplier)
        .method("UpdateSliders", &T::UpdateSliders);
}
