/*
 * Moves one camera rig between the hood, inside and cinematic views by hanging it under different
 * objects, and keeps a navigation arrow above the car. HangRigOn does the parenting, and its
 * callers set the camera mode and decide which anchors, wheels and flares are active.
 * ChangeCinematicCameraPosition switches off whatever the rig hangs on, so the rig should already
 * be on a cinematic point, where UseCinematicCamera puts it. The mode name kept here is also read
 * by the headlight code.
 */
#include "driving/menu_controller.h"
#include "driving/nav_arrow.h"
#include "driving/scene_objects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/tweener.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_camera.h"
#include "state/car/required_template.h"
#include "state/the_manager.h"

namespace {

// The rig hangs this far ahead of an anchor or a camera point.
constexpr engine::Vector3 kAnchorOffset{0.0f, 0.0f, 3.0f};

void SetAnchorActive(const engine::Handle<engine::Transform>& anchor, bool active) {
    if (engine::Transform* a = anchor.get()) {
        a->gameObject().SetActive(active);
    }
}

}  // namespace

// The arrow is moved before it is turned, because the direction to the target depends on where the
// arrow stands. Without a target it still follows the car and keeps its last rotation.
void NavArrow::LateUpdate() {
    engine::Transform* car = carTransform.get();
    if (!car) {
        return;
    }
    transform().setPosition(car->position() + above);
    if (engine::Transform* t = target.get()) {
        transform().lookAt(t->position());
    }
}

// Local position and rotation are both overwritten, so the resulting view depends on the point
// alone and not on where the rig hung before.
void MenuController::HangRigOn(engine::GameObject& point) {
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        camera->transform().setParent(&point.transform(), false);
        camera->transform().setLocalPosition(kAnchorOffset);
        camera->transform().setLocalRotation(engine::Quaternion::identity());
    }
}

// The order matters: the chosen anchor is activated before the rig is hung on it, and the other is
// deactivated once the rig has left it. Otherwise the rig could end up under an inactive parent.
void MenuController::HangCameraOnAnchor(bool inside) {
    CarKeeper* keeper = TheManager::refs.carKeeper.get();
    if (!keeper) {
        return;
    }
    const engine::Handle<engine::Transform>& anchor =
        inside ? keeper->insideCameraTransform : keeper->hoodCameraTransform;
    const engine::Handle<engine::Transform>& other =
        inside ? keeper->hoodCameraTransform : keeper->insideCameraTransform;
    SetAnchorActive(anchor, true);
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        camera->cameraMode = Kelvo_Camera::CameraMode::FPS;
    }
    if (engine::Transform* a = anchor.get()) {
        HangRigOn(a->gameObject());
    }
    // EnableHeadLights compares this text with "TPS", so turning the lights on in either of these
    // views leaves the lens flares off.
    currentCameraMode = inside ? "Inside" : "Hood";
    SetAnchorActive(other, false);
    SetActiveIfAny(keeper->wheelTransforms, false);
    SetActiveIfAny(TheManager::refs.headLensFlares, false);
}

void MenuController::UseInsideCamera() {
    HangCameraOnAnchor(true);
}

void MenuController::UseHoodCamera() {
    HangCameraOnAnchor(false);
}

void MenuController::ChangeCamera() {
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        if (engine::TweenPosition* shake = camera->cameraShakeTween.get()) {
            shake->setEnabled(false);
        }
    }
    // The button alternates between two views: from 0 the number becomes 1 and selects the hood,
    // and from 1 it becomes 2, wraps to 0 and selects the TPS camera. The inside view is not part
    // of this cycle.
    int n = currentCameraModeNumber + 1;
    if (n > 1) {
        n = 0;
    }
    currentCameraModeNumber = n;
    if (n == 1) {
        UseHoodCamera();
    } else {
        UseTPSCamera();
    }
    if (engine::AudioSource* click = clickAudioSource.get()) {
        click->playOneShot(generalClick);
    }
}

void MenuController::UseCinematicCamera() {
    engine::GameObject* points = TheManager::refs.cinematicCameraPositionsParent.get();
    // The choice runs modulo (points - 1): it needs two points at least.
    if (!points || points->childCount() < 2) {
        engine().log().error("UseCinematicCamera: fewer than two cinematic camera points");
        return;
    }
    usingCinematicCamera = true;
    points->SetActive(true);
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        camera->cameraMode = Kelvo_Camera::CameraMode::FPS;
    }
    // Kept as the starting offset for the next change of position.
    previousCinematicRandom = engine().random().range(0, points->childCount() - 1);
    engine::GameObject& point = points->childAt(previousCinematicRandom);
    HangRigOn(point);
    point.SetActive(true);
    currentCameraMode = "Cinematic";
    if (CarKeeper* keeper = TheManager::refs.carKeeper.get()) {
        // The car anchors go off after the rig has moved to the point. The wheels are shown again
        // because the hood and inside views hide them.
        SetAnchorActive(keeper->hoodCameraTransform, false);
        SetAnchorActive(keeper->insideCameraTransform, false);
        SetActiveIfAny(keeper->wheelTransforms, true);
    }
}

// The wait counts real seconds, so the change also goes through while the time scale is zero.
engine::Routine MenuController::ChangeCinematicCameraPosition() {
    engine::GameObject* points = TheManager::refs.cinematicCameraPositionsParent.get();
    if (!points || points->childCount() < 2) {
        engine().log().error(
            "ChangeCinematicCameraPosition: fewer than two cinematic camera points");
        co_return;
    }
    if (engine::GameObject* fade = finishedEventCinematicFade.get()) {
        fade->SetActive(true);
        TheManager::AlphaTweener(*fade);
    }
    co_await engine::WaitForRealSeconds{1.0f};

    // The objects may have been destroyed during the wait, so they are fetched and tested again
    // instead of reusing the earlier pointer.
    points = TheManager::refs.cinematicCameraPositionsParent.get();
    Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get();
    if (!points || points->childCount() < 2 || !camera) {
        co_return;
    }
    // The old point is switched off before the new one is switched on. If the choice lands on the
    // same point, it therefore still ends up active.
    if (engine::Transform* current = camera->transform().parent()) {
        current->gameObject().SetActive(false);
    }
    const int step = engine().random().range(1, 5);
    // The result lies between 0 and the number of points minus 2. With 6 points, a previous value
    // of 2 and a step of 4, it is 6 % 5 = 1.
    const int index = (step + previousCinematicRandom) % (points->childCount() - 1);
    previousCinematicRandom = step;
    engine::GameObject& point = points->childAt(index);
    HangRigOn(point);
    point.SetActive(true);
    if (auto tween = point.component<engine::TweenPosition>()) {
        tween->ResetToBeginning();
    }
    TheManager::PositionTweener(point);
}

void MenuController::DisableCinematicFade() {
    SetActiveIfAny(finishedEventCinematicFade, false);
}

void MenuController::InstantiateNavArrow(engine::Handle<engine::Transform> lookTarget,
                                         engine::Handle<engine::Transform> carPosition) {
    engine::Engine& e = engine();
    engine::GameObject& arrow = e.instantiate(RequiredTemplate(e, "Misc/NavArrow"));
    navArrow = engine::handleOf(arrow);
    if (auto nav = arrow.component<NavArrow>()) {
        nav->target = lookTarget;
        nav->carTransform = carPosition;
    }
}

engine::Routine MenuController::DisableMainCamera(float time) {
    co_await engine::WaitForRealSeconds{time};
    // Looked up after the wait, so a camera that has gone in the meantime is simply skipped.
    if (engine::Camera* camera = TheManager::refs.mainGamePlayCam.get()) {
        camera->setEnabled(false);
    }
}
