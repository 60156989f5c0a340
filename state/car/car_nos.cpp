/*
 * Runs one nitro burn at a time on the car controller. TryActivateNOS checks the stored charge
 * count and starts a routine that spends a charge, scales the controller's torques and top speed,
 * waits, and hands over to EndBurn to put the values back. The flag isNOSActive ties the parts
 * together: it blocks a second burn, tells EndBurn whether there is anything to undo, and steers
 * the camera and throttle in Update. Start has to run before the first burn, because it captures
 * the values that the burn scales and restores.
 */
#include "state/car/car_nos.h"

#include <algorithm>

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/scene/scene_names.h"
#include "state/the_manager.h"

namespace {

// How far the chase camera's field-of-view limits open while a charge burns.
constexpr float kBurnMinFovWidening = 20.0f;
// The upper limit moves 20 further than the lower one, so the range between them grows as well as
// shifting.
constexpr float kBurnMaxFovWidening = 40.0f;

}  // namespace

void CarNOS::OnEnable() {
    IsMainMenu = engine().scenes().activeIndex() == SceneNames::kGarageSceneIndex;
}

void CarNOS::Start() {
    if (!carController) {
        carController = gameObject().component<Kelvo_CarControllerV3>();
    }
    if (!mainCamera) {
        if (engine::Camera* camera = engine::Camera::main(engine())) {
            mainCamera = engine::handleOf(*camera);
        }
    }
    // Burns multiply these captured values and not the current ones, so repeated burns do not
    // compound.
    if (Kelvo_CarControllerV3* car = carController.get()) {
        originalTorque = car->engineTorque;
        originalMaxSpeed = car->maxspeed;
    }
    if (engine::Camera* camera = mainCamera.get()) {
        baseFOV = camera->fieldOfView;
    }
    // Compared by type name, so the display's class need not be known here; the first match is
    // kept.
    for (const auto& component : engine().findObjectsOfType<engine::Component>(true)) {
        if (component->typeName() == "UI_Handler") {
            uiHandler = component;
            break;
        }
    }
}

void CarNOS::TryActivateNOS() {
    // The count check keeps the stored number from going below zero. The flag check matters for
    // the torques: a second burn would save the already boosted values as the car's own, and
    // EndBurn would then leave the boost in place.
    if (GetPref(engine().prefs(), PrefKeys::NosCount) > 0 && !isNOSActive) {
        StartRoutine(ActivateNOS());
    }
}

engine::Routine CarNOS::ActivateNOS() {
    isNOSActive = true;
    engine::Prefs& prefs = engine().prefs();
    // Spent at the start; a burn cut short does not give the charge back, since EndBurn leaves the
    // count alone.
    SetPref(prefs, PrefKeys::NosCount, GetPref(prefs, PrefKeys::NosCount) - 1);
    if (Kelvo_CarControllerV3* car = carController.get()) {
        // With nosPower 1.5, a captured torque of 200 becomes 300.
        car->engineTorque = nosPower * originalTorque;
        car->maxspeed = nosPower * originalMaxSpeed;
        // The controller picks its torque from these two every physics step, so the boost has
        // to go there to reach the wheels.
        savedDefaultTorque_ = car->defaultEngineTorque;
        savedDriftTorque_ = car->driftEngineTorque;
        car->defaultEngineTorque = savedDefaultTorque_ * nosPower;
        car->driftEngineTorque = savedDriftTorque_ * nosPower;
    }
    if (engine::AudioSource* sound = nosSound.get()) {
        sound->play();
    }
    for (const engine::Handle<engine::ParticleSystem>& flame : nosFlames) {
        if (engine::ParticleSystem* f = flame.get()) {
            f->play();
        }
    }

    // The flag stays set across this wait, which is how Update sees the burn frame after frame.
    co_await engine::WaitForSeconds{nosDuration};

    EndBurn();
}

void CarNOS::OnDisable() {
    // A burn cut short (the car hidden or gone) still gives back the car's own values.
    EndBurn();
}

// Reached both from the routine's end and from OnDisable. The guard makes a repeated call
// harmless, and it stops a disable before the first burn from writing the still zero saved torques
// into the controller.
void CarNOS::EndBurn() {
    if (!isNOSActive) {
        return;
    }
    if (Kelvo_CarControllerV3* car = carController.get()) {
        car->engineTorque = originalTorque;
        car->maxspeed = originalMaxSpeed;
        car->defaultEngineTorque = savedDefaultTorque_;
        car->driftEngineTorque = savedDriftTorque_;
    }
    if (engine::AudioSource* sound = nosSound.get()) {
        sound->stop();
    }
    for (const engine::Handle<engine::ParticleSystem>& flame : nosFlames) {
        if (engine::ParticleSystem* f = flame.get()) {
            f->stop();
        }
    }
    isNOSActive = false;
}

void CarNOS::Update() {
    if (IsMainMenu) {
        return;
    }
    if (engine::Camera* camera = mainCamera.get()) {
        // Closes a share of the gap per frame. From 60 towards 80 with fovLerpSpeed 5 and a 0.02 s
        // frame the share is 0.1, giving 62, then 63.8. The clamp keeps a long frame from
        // overshooting the target.
        const float target = baseFOV + (isNOSActive ? fovBoost : 0.0f);
        const float step = std::clamp(engine().time().frameTime() * fovLerpSpeed, 0.0f, 1.0f);
        camera->fieldOfView += (target - camera->fieldOfView) * step;
    }
    Kelvo_Camera* chase = TheManager::refs.kelvo_camera.get();
    if (!chase) {
        return;
    }
    Kelvo_CarControllerV3* car = carController.get();
    // The limits are set from the scene's defaults instead of being added to, so the widening
    // cannot pile up over frames.
    if (isNOSActive) {
        chase->TPSMinimumFOV = DrivingSceneLink::defMinFOV + kBurnMinFovWidening;
        chase->TPSMaximumFOV = DrivingSceneLink::defMaxFOV + kBurnMaxFovWidening;
    } else {
        chase->TPSMinimumFOV = DrivingSceneLink::defMinFOV;
        chase->TPSMaximumFOV = DrivingSceneLink::defMaxFOV;
    }
    if (car) {
        car->permanentGas = isNOSActive;
    }
}

// uiHandler and the two saved torques are left out of the registered fields; Start and ActivateNOS
// fill them at run time.
void CarNOS::Register(engine::ComponentRegistry& reg) {
    reg.add<CarNOS>("CarNOS")
        .field("carController", &CarNOS::carController)
        .field("nosDuration", &CarNOS::nosDuration, engine::kDurationRange)
        .field("nosPower", &CarNOS::nosPower)
        .field("mainCamera", &CarNOS::mainCamera)
        .field("fovBoost", &CarNOS::fovBoost)
        .field("fovLerpSpeed", &CarNOS::fovLerpSpeed)
        .field("nosFlames", &CarNOS::nosFlames)
        .field("nosSound", &CarNOS::nosSound)
        .field("originalTorque", &CarNOS::originalTorque)
        .field("originalMaxSpeed", &CarNOS::originalMaxSpeed)
        .field("baseFOV", &CarNOS::baseFOV)
        .field("isNOSActive", &CarNOS::isNOSActive)
        .field("IsMainMenu", &CarNOS::IsMainMenu)
        .method("TryActivateNOS", &CarNOS::TryActivateNOS);
}
