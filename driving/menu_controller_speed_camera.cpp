/*
 * Measures the car's speed as it passes a speed camera and shows the result. SpeedCamera ignores a
 * slow pass, shows the too slow panel when the required speed is missed, and otherwise stops time,
 * grants the reward, puts a new starter in place and destroys the event. DisableCapturedSpeed must
 * follow a successful capture, as it starts time again and brings back the driving panel and
 * sounds. EventInfo separately fills the short description of an event the car has reached.
 */
#include <cmath>
#include <string>

#include "driving/controls/nitro_buttons.h"
#include "driving/events/event_icons.h"
#include "driving/events/event_properties.h"
#include "driving/events/event_ui.h"
#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_clip.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

// Below this a pass is not a measurement at all, km/h.
constexpr float kSlowestMeasured = 30.0f;

std::string WholeNumber(float value) {
    // The cast drops the fraction, so callers choose the rounding before they call this.
    return engine::formatNumber(static_cast<std::int64_t>(value), "#");
}

engine::Transform* CameraPivot() {
    Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get();
    return camera ? camera->transform().findChild("Pivot") : nullptr;
}

}  // namespace

void MenuController::PlaySpeedCapturedClip() {
    // The clip is loaded at the first capture and kept; if loading gives nothing, the next call
    // tries again.
    if (!speedCapturedClip) {
        speedCapturedClip = engine().resources().load<engine::AudioClip>("Audios/SpeedCaptured");
    }
    if (engine::AudioSource* source = effectAudioSource.get()) {
        source->playOneShot(speedCapturedClip);
    }
}

void MenuController::SpeedCamera() {
    engine::Engine& e = engine();
    EventProperties* event = eventProperties.get();
    Kelvo_CarControllerV3* car = kelvoController.get();
    // Both are needed: the event holds the rewards and the car gives the speed.
    if (!event || !car) {
        return;
    }
    currentSpeed = car->speed;
    if (currentSpeed < kSlowestMeasured) {
        return;
    }
    // Reaching the required speed exactly counts as a pass. Speeds are compared before
    // mileMultiplier is applied, which affects just the labels, so the outcome does not depend on
    // the player's unit.
    if (currentSpeed < requiredSpeed) {
        PlaySpeedCapturedClip();
        SetActiveIfAny(tooSlowParent, true);
        event_ui::ReplayAlpha(tooSlowParent);
        // Halves go to the even number: 100 with a multiplier of 0.625 is 62.5 and shows as 62.
        event_ui::SetLabel(
            tooSlowRequiredSpeedLabel,
            WholeNumber(engine::math::roundHalfToEven(requiredSpeed * mileMultiplier)));
        // Rounded down so that a near miss does not look like a pass. With a requirement of 100
        // and a multiplier of 1, a speed of 99.7 shows as 99; ordinary rounding would show 100
        // under a too slow message.
        event_ui::SetLabel(tooSlowCapturedSpeedLabel,
                           WholeNumber(std::floor(currentSpeed * mileMultiplier)));
        if (engine::UiLabel* captured = tooSlowCapturedSpeedLabel.get()) {
            if (auto pulse = captured->gameObject().component<engine::TweenScale>()) {
                pulse->setEnabled(true);
                pulse->ResetToBeginning();
            }
        }
        SetActiveIfAny(flash, true);
        event_ui::ReplayAlpha(flash);
        event_ui::SetLabel(lowerSpeedDiamondLabel, std::to_string(eventLevelNoZero));
        // These three are made transparent before the animations restart, so they do not appear at
        // the alpha the last showing left them with.
        event_ui::SetAlpha(tooSlowRequiredPivot, 0.0f);
        event_ui::SetAlpha(tooSlowBackEffect, 0.0f);
        event_ui::SetAlpha(tooSlowText, 0.0f);
        event_ui::ReplayScale(tooSlowBackground);
        event_ui::ReplayPosition(tooSlowCapturedPivot);
        event_ui::ReplayAlpha(tooSlowCapturedPivot);
        event_ui::ReplayPosition(tooSlowRequiredPivot);
        event_ui::ReplayAlpha(tooSlowRequiredPivot);
        event_ui::ReplayAlpha(tooSlowText);
        event_ui::ReplayPosition(tooSlowText);
        event_ui::ReplayScale(tooSlowBackEffect);
        event_ui::ReplayAlpha(tooSlowBackEffect);
        return;
    }

    Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get();
    UseTPSCamera();
    if (camera && camera->cameraShakeTween) {
        camera->cameraShakeTween->setEnabled(false);
    }
    // The world stands still while the result is shown. This comes after the early returns, so a
    // failed pass does not stop the game.
    e.time().setTimeScale(0.0f);

    // The fresh copy appears over the car that is still inside it: it waits until the car
    // has been outside once before it can capture.
    if (engine::GameObject* replacement = ReplaceStarter(*event).get()) {
        for (const auto& keeper : replacement->componentsInChildren<SpeedCameraKeeper>(true)) {
            keeper->Disarm();
        }
    }
    // Cash counts a tenth and cups count tenfold: 500 cash and 3 cups give 50 + 30 = 80 points.
    // They are added before CheckForNextLeague runs.
    TheManager::AddLevelPoints(static_cast<float>(event->cashReward) / 10.0f +
                               static_cast<float>(event->cupReward) * 10.0f);
    PlaySpeedCapturedClip();
    CheckForNextLeague();

    SetActiveIfAny(speedCapturedParent, true);
    event_ui::ReplayAlpha(speedCapturedParent);
    event_ui::SetText(speedCamCapturedCashLabel, std::to_string(event->cashReward));
    // Rounded up, the opposite of the too slow label, so a pass at 100.2 shows as 101.
    event_ui::SetText(speedCapturedSpeedLabel,
                      WholeNumber(std::ceil(currentSpeed * mileMultiplier)));

    SetActiveIfAny(flash, true);
    event_ui::ReplayAlpha(flash);
    EnableCarSounds(false);
    SetActiveIfAny(gamePlayParent, false);

    if (camera) {
        // The view faces back at the car; the stored rotation's x and z stay near level.
        float yaw = std::fmod(speedCameraRot.eulerAngles().y, 360.0f);
        // fmod keeps the sign of its input, so a negative angle is moved into 0 to 360 first. For
        // example, -450 becomes -90, then 270, and the view is set to 90.
        if (yaw < 0.0f) {
            yaw += 360.0f;
        }
        camera->transform().setEulerAngles({speedCameraRot.x, yaw - 180.0f, speedCameraRot.z});
    }
    // Moves the pivot for the capture picture; DisableCapturedSpeed sets it back to zero.
    if (engine::Transform* pivot = CameraPivot()) {
        pivot->setLocalPosition({0.0f, -0.5f, 0.7f});
    }

    ResetCarInputs();
    engine::Prefs& prefs = e.prefs();
    const std::string& player = TheManager::currentPlayerName;
    SetPref(prefs, PrefKeys::TotalWin, GetPref(prefs, PrefKeys::TotalWin, player) + 1, player);
    // Destroyed last, because the points and the cash label above are read from this event.
    e.destroy(event->gameObject());
}

// Closes the capture screen and undoes what SpeedCamera changed for it: stopped time, hidden
// driving panel, silenced car and shifted camera pivot.
void MenuController::DisableCapturedSpeed() {
    engine().time().setTimeScale(1.0f);
    SetActiveIfAny(speedCapturedParent, false);
    SetActiveIfAny(gamePlayParent, true);
    EnableCarSounds(true);
    if (engine::Transform* pivot = CameraPivot()) {
        pivot->setLocalPosition({});
    }
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        if (NOSButton::pressed) {
            camera->TPSMinimumFOV = defMinFOV;
        }
        camera->TPSMaximumFOV = defMaxFOV;
    }
    if (currentCameraMode == "Inside") {
        UseInsideCamera();
    } else if (currentCameraMode == "Hood") {
        UseHoodCamera();
    }
}

void MenuController::DisableFlash() {
    SetActiveIfAny(flash, false);
}

void MenuController::DisableTooSlow() {
    SetActiveIfAny(tooSlowParent, false);
}

void MenuController::EventInfo(engine::Handle<engine::GameObject> eventParent) {
    engine::GameObject* holder = eventParent.get();
    if (!holder) {
        return;
    }
    auto event = holder->component<EventProperties>();
    // Objects without event properties and events of other kinds are ignored, which leaves the
    // panel and fastEventObject as they were.
    if (!event || event->eventName != "SpeedCamera") {
        return;
    }
    auto keeper = holder->component<SpeedCameraKeeper>();
    event_ui::SetLabel(fastEventNameLabel, "SPEED CAMERA");
    // An event without a keeper is still described, with a required speed of 0.
    event_ui::SetLabel(fastEventPurposeLabel,
                       SpeedCameraPurpose(keeper ? keeper->requiredSpeed : 0.0f));
    event_ui::SetLabel(fastEventCashLabel, std::to_string(event->cashReward));
    SetActiveIfAny(fastEventInfoParent, true);
    fastEventObject = eventParent;
}
