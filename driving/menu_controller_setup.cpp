/*
 * Prepares the driving scene from the player's stored settings and the current car. Awake
 * publishes the instance, picks the control layout and records starting values; OnEnable then runs
 * once to connect the car, set up cameras and controls, and start two routines. One routine stops
 * the car again a frame later, the other starts the music. kelvoController is filled in OnEnable,
 * so code that reaches the car through it finds nothing before that.
 */
#include <algorithm>

#include "driving/controls/accelerometer_input_setter.h"
#include "driving/controls/arrows_control_button.h"
#include "driving/controls/steering_wheel.h"
#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_clip.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "engine/physics/body.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "state/car/car_collision.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/mesh_shadow_editor.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

float PlayerFloat(const FloatPref& pref) {
    return GetPref(engine::Engine::current().prefs(), pref, TheManager::currentPlayerName);
}

void StopBody(Kelvo_CarControllerV3* car) {
    // A missing car or a car without a rigid body is passed over, so callers need no check of
    // their own.
    if (engine::physics::Rigidbody* body = car ? car->rigid.get() : nullptr) {
        body->body().setVelocity({});
        body->body().setAngularVelocity({});
    }
}

Kelvo_CameraConfig* CarCameraConfig() {
    engine::GameObject* car = TheManager::refs.carObject.get();
    return car ? car->component<Kelvo_CameraConfig>().get() : nullptr;
}

}  // namespace

void MenuController::Awake() {
    engine::Engine& e = engine();
    instance = engine::handleOf(*this);
    driftEventMode = false;
    TheManager::burnedTires = false;
    SetActiveIfAny(faderpanel, true);

    TheManager::GetCurrentCarValues(true);

    const int selected = GetPref(e.prefs(), PrefKeys::SelectedController);
    // A stored value outside 0 to 2 leaves all three control layouts as the scene has them. Inside
    // the range exactly one is shown: 1 gives the steering layout and hides the arrows and tilt.
    if (selected >= 0 && selected <= 2) {
        SetActiveIfAny(arrowsControllerParent, selected == 0);
        SetActiveIfAny(steeringControllerParent, selected == 1);
        SetActiveIfAny(tiltControllerParent, selected == 2);
    }

    startedDriveKM = PlayerFloat(PrefKeys::DriveKM);
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        // The camera's own field of view limits are kept here so that DisableCapturedSpeed can put
        // them back.
        defMinFOV = camera->TPSMinimumFOV;
        defMaxFOV = camera->TPSMaximumFOV;
    }
    if (engine::AudioSource* music = musicAudioSource.get()) {
        music->volume = PlayerFloat(PrefKeys::AudioVolume);
    }

    generalClick = e.resources().load<engine::AudioClip>("Audios/GeneralClick");
    if (engine::GameObject* car = TheManager::refs.carObject.get()) {
        if (auto shadows = car->component<MeshShadowEditor>()) {
            shadows->EditRenderers();
            // The component has done its work once EditRenderers returns, so it is removed from
            // the car.
            e.destroy(*shadows);
        }
    }

    // Gives a level that can be shown as an amount: level 0 becomes 1, 7 stays 7 and 12 becomes
    // 10. eventLevel itself is unchanged, and OpenMessage still tests it for 0.
    eventLevelNoZero = std::clamp(eventLevel, 1, 10);
    DisableHeadLights();

    crashHumanClips = e.resources().loadAll<engine::AudioClip>("Audios/CrashHuman/");
    burnedTires = false;

    const std::string& id = TheManager::currentCarID;
    // These three totals are stored per car, unlike startedDriveKM above, which is stored per
    // player.
    startedCarDriveKM = GetPref(e.prefs(), PrefKeys::TotalDrive, id);
    startedDriftKM = GetPref(e.prefs(), PrefKeys::TotalDrift, id);
    startedJumpKM = GetPref(e.prefs(), PrefKeys::TotalJump, id);
}

void MenuController::OnEnable() {
    // Later enables must not repeat this work. The camera distance, for example, is multiplied in
    // place, so a multiplier of 0.9 applied twice would give 0.81 of the distance.
    if (firstEnableDone_) {
        return;
    }
    firstEnableDone_ = true;
    if (engine::Light* light = TheManager::refs.headLight.get()) {
        // EnableCity puts this range back. It has to be read before DisableCity can widen the
        // light, or the wide range would be taken as the default.
        defaultRange = light->range;
    }
    if (engine::Camera* camera = TheManager::refs.mainGamePlayCam.get()) {
        camera->targetTexture.reset();
    }
    Invoke("DisableRenderTexture", 0.1f);
    TheManager::SetBrakeMaterial(TheManager::brakeLightsOnDefaultEmmision);

    if (CarCollision* collision = TheManager::refs.carCollision.get()) {
        collision->menuController = engine::handleOf(static_cast<DrivingSceneLink&>(*this));
    }
    // Set before the routines start and before ResetCarInputs, since KeepCarSamePlace reads this
    // handle when it resumes.
    kelvoController = TheManager::refs.kelvo_controller;
    Kelvo_CarControllerV3* car = kelvoController.get();
    if (car) {
        car->handbrakeInput = 0.0f;
    }

    if (engine::GameObject* carObject = TheManager::refs.carObject.get()) {
        // Both positions start at the same point, so the first difference between them is zero.
        lastCarPosition = currentCarPosition = carObject->transform().position();
    }
    const float m = PlayerFloat(PrefKeys::CarViewDistanceMultiplier);
    Kelvo_CameraConfig* config = CarCameraConfig();
    if (config) {
        config->distance *= m;
    }
    StopBody(car);
    // Stops the car a second time on the next frame, which removes any speed it picks up in
    // between.
    StartRoutine(KeepCarSamePlace());

    if (TheManager::currentGearShiftingType() == 1) {
        EnableManualShifting();
    } else {
        EnableAutomaticShifting();
    }

    // Maps the stored setting to a factor: 0 gives 2 and 1 gives 5.
    ArrowsControlButton::sensitivity =
        (PlayerFloat(PrefKeys::ArrowSensitivity) * 1.5f + 1.0f) * 2.0f;
    if (SteeringWheel* wheel = steeringWheelController.get()) {
        // Works the other way round from the arrows: a higher setting means less turning for full
        // lock. Setting 0 gives 300 degrees and 1 gives 300 / 2.5 = 120.
        wheel->maxAngle = 300.0f / (PlayerFloat(PrefKeys::SteeringWheelSensitivity) * 1.5f + 1.0f);
    }
    AccelerometerInputSetter::sensitivity = PlayerFloat(PrefKeys::TiltSensitivity) * 1.5f + 0.8f;

    if (CarKeeper* keeper = TheManager::refs.carKeeper.get()) {
        for (const engine::Handle<engine::Transform>* anchor :
             {&keeper->hoodCameraTransform, &keeper->insideCameraTransform}) {
            if (engine::Transform* a = anchor->get()) {
                if (auto joint = a->gameObject().component<engine::physics::ConfigurableJoint>()) {
                    joint->automaticConnectedAnchor = false;
                }
                a->gameObject().SetActive(false);
            }
        }
    }

    SetGuiSizes();
    if (config) {
        // Must be read before the height below is worked out from it. Without a camera config the
        // member keeps the value it had.
        stockTpsHeight = config->height;
    }
    UseTPSCamera();

    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        // Distance reacts more strongly to the player's multiplier than height does. With m = 1
        // the distance factor is 0.13 * 1.5 + 1 = 1.195, while the height factor is 0.1 * 0.3 + 1
        // = 1.03.
        camera->TPSDistance = TheManager::stockCarViewDistance() * ((m - 0.87f) * 1.5f + 1.0f);
        camera->TPSHeight = stockTpsHeight * ((m - 0.9f) * 0.3f + 1.0f);
    }
    if (car) {
        car->mileMultiplier = TheManager::mileMultiplier;
    }

    ResetCarInputs();
    StartRoutine(PlayLoop());
}

void MenuController::SetGuiSizes() {
    const float g = PlayerFloat(PrefKeys::GuiSizeMultiplier);
    // A setting of 0 gives 0.95, and 1 gives 1.2 * 0.95 = 1.14. The scale is set outright rather
    // than multiplied in, so calling this again after a change does not add up.
    const float scale = (g * 0.2f + 1.0f) * 0.95f;
    for (const engine::Handle<engine::GameObject>& pivot : guiScalePivots) {
        if (engine::GameObject* p = pivot.get()) {
            p->transform().setLocalScale({scale, scale, scale});
        }
    }
}

// Brings every record of the view into step: the camera's mode, the mode's name and number, the
// two interior anchors and the wheels. A change to one of them needs the others too.
void MenuController::UseTPSCamera() {
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        camera->ChangeCamera(static_cast<int>(Kelvo_Camera::CameraMode::TPS));
    }
    currentCameraMode = "TPS";
    currentCameraModeNumber = 0;
    if (CarKeeper* keeper = TheManager::refs.carKeeper.get()) {
        for (const engine::Handle<engine::Transform>* anchor :
             {&keeper->hoodCameraTransform, &keeper->insideCameraTransform}) {
            if (engine::Transform* a = anchor->get()) {
                a->gameObject().SetActive(false);
            }
        }
        SetActiveIfAny(keeper->wheelTransforms, true);
    }
    if (headLightsOn) {
        SetActiveIfAny(TheManager::refs.headLensFlares, true);
    }
}

engine::Routine MenuController::KeepCarSamePlace() {
    co_await engine::NextFrame{};
    StopBody(kelvoController.get());
}

engine::Routine MenuController::PlayLoop() {
    co_await engine::WaitForSeconds{0.1f};
    if (engine::AudioSource* music = musicAudioSource.get()) {
        music->clip = musicClip;
        music->loop = true;
        music->play();
    }
}

void MenuController::DestroyFader() {
    // The start fader is used once and destroyed, while the panel is just hidden because
    // RestartZoneCar shows it again.
    if (engine::GameObject* start = faderstart.get()) {
        engine().destroy(*start);
    }
    SetActiveIfAny(faderpanel, false);
}
