/*
 * Scores the smash and drift events, puts the car back on a parkour course, and switches gravity
 * off and on for the car in zones. Points arrive as single awards or as a running drift total;
 * each path refreshes a slider and a label and calls FinishedEvent when a points goal is met, with
 * eventFinished as the shared latch. Popups and zone sounds run as routines whose handles are
 * stopped when newer state replaces them, so a late timer does not undo it.
 */
#include <algorithm>
#include <string>

#include "driving/events/event_properties.h"
#include "driving/events/event_ui.h"
#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_clip.h"
#include "engine/media/audio/audio_source.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/required_template.h"
#include "state/the_manager.h"

namespace {

constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kParkourReturnHeight = 3.0f;
constexpr float kGravitySoundDelay = 0.87f;

engine::physics::Body* CarBody(const engine::Handle<Kelvo_CarControllerV3>& car) {
    engine::physics::Rigidbody* rigid = car ? car->rigid.get() : nullptr;
    return rigid ? &rigid->body() : nullptr;
}

// Fills a slider between 0 and 1: 250 of 1000 gives 0.25, and a negative score gives 0. A goal of
// zero or less counts as reached, which also avoids dividing by zero.
float Progress(float points, int goal) {
    return goal > 0 ? std::clamp(points / static_cast<float>(goal), 0.0f, 1.0f) : 1.0f;
}

void PlayOnce(const engine::Handle<engine::AudioSource>& source,
              const std::shared_ptr<engine::AudioClip>& clip) {
    if (engine::AudioSource* s = source.get()) {
        s->playOneShot(clip);
    }
}

}  // namespace

void MenuController::StreetShowPointUp(int points) {
    SetActiveIfAny(smashPointParent, true);
    // smashPoints is the event's score, while tempSmashPoints is only what the popup shows. Hits
    // of 50 and 30 within two seconds read "+80", because the second hit restarts the reset timer.
    smashPoints += points;
    tempSmashPoints += points;
    ShowSmashPopup();
}

void MenuController::StreetShowPointDown(int points) {
    SetActiveIfAny(smashPointParent, true);
    smashPoints -= points;
    tempSmashPoints -= points;
    ShowSmashPopup();
}

void MenuController::ShowSmashPopup() {
    // A loss needs no sign here, as std::to_string writes the minus itself; a tally of exactly
    // zero shows in red.
    const bool up = tempSmashPoints > 0;
    event_ui::SetLabel(smashPointLabel,
                       (up ? "Smash:  +" : "Smash:  ") + std::to_string(tempSmashPoints),
                       up ? kGreen : kRed);
    SetStreetShowSliderValue();
    // Stopping the earlier wait keeps it from hiding the popup and clearing the tally in the
    // middle of a streak.
    StopRoutine(smashCo);
    smashCo = StartRoutine(SmashPointsCoroutine());
}

void MenuController::SetStreetShowSliderValue() {
    event_ui::SetSlider(streetShowSlider,
                        Progress(static_cast<float>(smashPoints), requiredPointsToComplete));
    event_ui::SetLabel(streetShowCurrentPointsLabel, event_ui::Money(smashPoints),
                       smashPoints < 0 ? kRed : kGreen);
    // FinishedEvent runs before the latch is set, so it still sees eventFinished as false. The
    // latch then stops later points from finishing the event again until StartEvent clears it.
    if (!eventFinished && smashPoints >= requiredPointsToComplete) {
        FinishedEvent();
        eventFinished = true;
    }
}

engine::Routine MenuController::SmashPointsCoroutine() {
    co_await engine::WaitForSeconds{2.0f};
    SetActiveIfAny(smashPointParent, false);
    tempSmashPoints = 0;
}

void MenuController::SetDriftExtremeDashboard() {
    event_ui::SetSlider(driftExtremeSlider, Progress(currentDriftPoints, requiredPointsToComplete));
    event_ui::SetLabel(driftExtremeCurrentPointsLabel,
                       event_ui::Money(static_cast<std::int64_t>(currentDriftPoints)),
                       currentDriftPoints >= 0.0f ? kGreen : kRed);
    const EventProperties* event = eventProperties.get();
    // In the checkpoint variant points fill the dashboard but do not end the event here.
    const bool checkpointVariant = event && event->driftCheckpointMode;
    if (!checkpointVariant && !eventFinished &&
        currentDriftPoints >= static_cast<float>(requiredPointsToComplete)) {
        FinishedEvent();
        eventFinished = true;
    }
}

void MenuController::ReturnParkour() {
    engine::Transform* target = lastCheckpointPosition.get();
    engine::GameObject* carObject = TheManager::refs.carObject.get();
    if (!target || !carObject) {
        return;
    }
    resetingCar = true;
    // The car is set 3 units above the checkpoint and takes its rotation; clearing both velocities
    // below keeps the speed of the fall from carrying over.
    carObject->transform().setPositionAndRotation(
        target->position() + engine::Vector3{0.0f, kParkourReturnHeight, 0.0f}, target->rotation());
    if (engine::physics::Body* body = CarBody(kelvoController)) {
        body->setAngularVelocity({});
        body->setVelocity({});
    }
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        camera->transform().setRotation(target->rotation());
    }
}

void MenuController::FalledFromParkour() {
    event_ui::ReplayScale(returnParkourButton);
}

void MenuController::ActivateReturnParkourAdvisor() {
    SetActiveIfAny(returnParkourAdvisorParent, true);
}

void MenuController::DisableReturnParkourAdvisor() {
    SetActiveIfAny(returnParkourAdvisorParent, false);
}

void MenuController::EnterNoGravityZone() {
    if (engine::physics::Body* body = CarBody(kelvoController)) {
        body->setUseGravity(false);
    }
    SetActiveIfAny(gravityEffect, true);
    event_ui::ReplayAlpha(gravityEffect);
    if (!gravityLoopUp) {
        gravityLoopUp = engine().resources().load<engine::AudioClip>("Audios/GravityLoopUp");
    }
    PlayOnce(effectAudioSource, gravityLoopUp);
    StopRoutine(gravityCo);
    gravityCo = StartRoutine(GravityEffect());
}

engine::Routine MenuController::GravityEffect() {
    co_await engine::WaitForSeconds{kGravitySoundDelay};
    if (!gravitySoundObject) {
        engine::Engine& e = engine();
        gravitySoundObject =
            engine::handleOf(e.instantiate(RequiredTemplate(e, "Misc/GravitySound")));
    }
    SetActiveIfAny(gravitySoundObject, true);
}

void MenuController::ExitNoGravityZone() {
    engine::physics::Body* body = CarBody(kelvoController);
    // Gravity already on means there is no zone to leave, so a repeated exit plays no sound.
    if (!body || body->useGravity()) {
        return;
    }
    body->setUseGravity(true);
    SetActiveIfAny(gravityEffect, false);
    event_ui::ReplayAlpha(gravityEffect);
    SetActiveIfAny(gravitySoundObject, false);
    if (!gravityDownClip) {
        gravityDownClip = engine().resources().load<engine::AudioClip>("Audios/GravityDown");
    }
    PlayOnce(effectAudioSource, gravityDownClip);
    // Without this, leaving within 0.87 seconds would let the pending routine switch the sound on
    // outside the zone.
    StopRoutine(gravityCo);
}

// Hides the overlay alone; gravity, the sound object and a pending routine stay as they are.
void MenuController::DisableGravityEffect() {
    SetActiveIfAny(gravityEffect, false);
}
