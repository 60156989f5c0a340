/*
 * Starts and retries events: StartEvent resets the menu, picks a routine by the event's type
 * string and hands over to StartKind, which serves all four kinds. StartKind waits, sets time
 * running, fills the dashboard, builds or reuses the course and places the car. It then starts
 * CountDownChallenge beside itself and waits 3.5 seconds before it shows the boost, sets up the
 * timer and releases the car. RetryButton freezes time and goes through StartEvent again. The
 * entered eventProperties has to outlive the waits, so StartKind looks it up again after each of
 * the first two.
 */
#include <string>

#include "driving/controls/gas_button.h"
#include "driving/events/checkpoints.h"
#include "driving/events/event_paths.h"
#include "driving/events/event_properties.h"
#include "driving/events/event_ui.h"
#include "driving/events/timer_object.h"
#include "driving/game_play_manager.h"
#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_clip.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "services/ads/scene_ad_components.h"
#include "state/behaviours/tween_alpha_ui.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/mesh_shadow_editor.h"
#include "state/car/required_template.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

// Marker tints at a course's start, by kind.
constexpr engine::Color kTimeTrialTint{0.0f, 1.0f, 1.0f, 0.2f};
constexpr engine::Color kParkourTint{0.3f, 0.0f, 1.0f, 0.2f};
constexpr engine::Color kDriftTint{0.0f, 1.0f, 0.1f, 0.2f};
// Must match the waits before "GO!" in CountDownChallenge: 0.5 + 1 + 1 + 1 = 3.5 seconds. If only
// one side changes, the timer's set-up no longer falls together with the end of the count.
constexpr float kCountDownSetUp = 3.5f;

// Each count-down step replays the fade and the pulse of the overlay and its text.
void Pulse(engine::GameObject* object) {
    if (!object) {
        return;
    }
    // The casts give the three tweener kinds one pointer type for the list; a kind the object
    // lacks comes through as null and is skipped.
    for (engine::UiTweener* tween :
         {static_cast<engine::UiTweener*>(object->component<TweenAlphaUI>().get()),
          static_cast<engine::UiTweener*>(object->component<engine::TweenAlpha>().get()),
          static_cast<engine::UiTweener*>(object->component<engine::TweenScale>().get())}) {
        if (tween) {
            tween->setEnabled(true);
            tween->ResetToBeginning();
        }
    }
}

void Unload(engine::Engine& e) {
    e.resources().unloadUnused();
    e.memory().collectFull();
}

// Accepts a null car or one without a rigidbody. Both velocities are cleared because moving the
// transform alone does not take away the car's motion.
void StopCar(Kelvo_CarControllerV3* car) {
    if (engine::physics::Rigidbody* body = car ? car->rigid.get() : nullptr) {
        body->body().setVelocity({});
        body->body().setAngularVelocity({});
    }
}

}  // namespace

void MenuController::StartEvent() {
    if (AdManager* ads = AdManager::instance.get()) {
        ads->StopTimerAd();
    }
    event_ui::SetButtonEnabled(startEventButton, false);
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->setEnabled(true);
    }
    UseTPSCamera();
    SetActiveIfAny(starterWaitParent, false);
    eventMenu = false;
    // Clears the latch that the score handlers set; left true, the new run could not finish on
    // points.
    eventFinished = false;

    // Ends a start sequence still waiting from an earlier call, so two StartKind runs do not set
    // up the same course.
    StopRoutine(eventCo);
    SetActiveAllButtons(true);
    if (GamePlayManager* manager = gpm.get()) {
        SetActiveIfAny(manager->cashParent, false);
    }
    SetActiveIfAny(faderpanel, true);
    SetActiveIfAny(faderEvent, true);
    event_ui::ReplayAlpha(faderEvent);

    EventProperties* event = eventProperties.get();
    // Everything above has already been applied when this returns; no routine starts and no loss
    // is counted.
    if (!event) {
        engine().log().error("StartEvent: no event starter was entered");
        return;
    }
    runningEventType = event->eventType;
    const std::string& type = event->eventType;
    if (type == "TimeTrial") {
        event_ui::Destroy(timerObject);
        SetActiveIfAny(eventLoadingParent, false);
        event_ui::SetLabel(currentDashboardTitleLabel, "TIME TRIAL");
        eventCo = StartRoutine(StartTimeTrial());
    }
    if (type == "Parkour") {
        SetActiveIfAny(eventLoadingParent, false);
        event_ui::SetLabel(currentDashboardTitleLabel, "PARKOUR CHALLENGE");
        eventCo = StartRoutine(StartParkour());
    }
    if (type == "StreetShow") {
        event_ui::Destroy(timerObject);
        SetActiveIfAny(eventLoadingParent, true);
        event_ui::SetLabel(currentDashboardTitleLabel, "SMASH-X");
        eventCo = StartRoutine(StartStreetShow());
    }
    if (type == "DriftExtreme") {
        event_ui::Destroy(timerObject);
        SetActiveIfAny(eventLoadingParent, !event->driftCheckpointMode);
        event_ui::SetLabel(currentDashboardTitleLabel, "DRIFT-X");
        eventCo = StartRoutine(StartDriftExtreme());
    }

    SetActiveIfAny(leaveEventButton, true);
    engine::Prefs& prefs = engine().prefs();
    const std::string& player = TheManager::currentPlayerName;
    // The loss is booked at the start, under the current player, so a run abandoned midway is
    // already counted. Each retry passes here too and adds another: a stored 4 becomes 5, then 6.
    SetPref(prefs, PrefKeys::TotalLose, GetPref(prefs, PrefKeys::TotalLose, player) + 1, player);
    SetActiveIfAny(pauseParent, false);
    SetActiveIfAny(topBarParent, false);
}

void MenuController::RetryButton() {
    // Time stays frozen until StartKind sets the scale back to 1; its first wait uses real seconds
    // and so still ends.
    engine().time().setTimeScale(0.0f);
    EnableCarSounds(true);
    UseTPSCamera();
    SetActiveIfAny(eventFailedParent, false);
    SetActiveIfAny(eventFailedButtonsParent, false);
    SetActiveIfAny(finishedParent, false);
    SetActiveIfAny(firstParent, false);
    StartEvent();
}

engine::Routine MenuController::CountDownChallenge() {
    SetActiveIfAny(starterWaitParent, true);
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->canControl = false;
    }
    // threeClip stands for all four: the clips are loaded together on the first count and kept for
    // later ones.
    if (!threeClip) {
        engine::Resources& resources = engine().resources();
        threeClip = resources.load<engine::AudioClip>("Audios/Three");
        twoClip = resources.load<engine::AudioClip>("Audios/Two");
        oneClip = resources.load<engine::AudioClip>("Audios/One");
        goClip = resources.load<engine::AudioClip>("Audios/Go");
    }
    const auto step = [this](const char* text, const std::shared_ptr<engine::AudioClip>& clip) {
        if (engine::AudioSource* source = effectAudioSource.get()) {
            source->playOneShot(clip);
        }
        event_ui::SetText(starterWaitLabel, text);
        Pulse(starterWaitParent.get());
        Pulse(starterWaitLabel ? &starterWaitLabel->gameObject() : nullptr);
    };
    co_await engine::WaitForSeconds{0.5f};
    step("3", threeClip);
    co_await engine::WaitForSeconds{1.0f};
    step("2", twoClip);
    co_await engine::WaitForSeconds{1.0f};
    step("1", oneClip);
    co_await engine::WaitForSeconds{1.0f};
    // Looked up again, as the car may have gone during the waits. "GO!" falls at 3.5 seconds,
    // after "3", "2" and "1" at 0.5, 1.5 and 2.5; the overlay is hidden at 4.5.
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->canControl = true;
        car->handbrakeInput = 0.0f;
    }
    if (GasButton* gas = gasButton.get()) {
        gas->Pressed();
    }
    step("GO!", goClip);
    co_await engine::WaitForSeconds{1.0f};
    SetActiveIfAny(starterWaitParent, false);
}

// This and the three starters below are plain functions, not coroutines: each returns StartKind's
// routine directly, so eventCo controls StartKind itself with no wrapper between.
engine::Routine MenuController::StartTimeTrial() {
    return StartKind(EventKind::TimeTrial);
}
engine::Routine MenuController::StartParkour() {
    return StartKind(EventKind::Parkour);
}
engine::Routine MenuController::StartStreetShow() {
    return StartKind(EventKind::StreetShow);
}
engine::Routine MenuController::StartDriftExtreme() {
    return StartKind(EventKind::DriftExtreme);
}

// The kind is passed by value, so it is kept in the coroutine's frame across the waits.
engine::Routine MenuController::StartKind(EventKind kind) {
    // Real seconds, because a retry comes here with the time scale at 0 and a scaled wait would
    // not end.
    co_await engine::WaitForRealSeconds{1.0f};
    engine::Engine& e = engine();
    EventProperties* event = eventProperties.get();
    if (!event) {
        e.log().error("Event start: the entered starter is gone");
        co_return;
    }
    const bool timeTrial = kind == EventKind::TimeTrial;
    const bool parkour = kind == EventKind::Parkour;
    const bool streetShow = kind == EventKind::StreetShow;
    const bool drift = kind == EventKind::DriftExtreme;
    const bool driftCheckpoints = drift && event->driftCheckpointMode;
    // Parkour and checkpoint drift run without a clock: their timer label is not filled and no
    // TimerObject is made for them.
    const bool timed = !parkour && !driftCheckpoints;
    Kelvo_CarControllerV3* car = kelvoController.get();
    GamePlayManager* manager = gpm.get();

    // Step 2: the car at rest, the picture live again, time running.
    if (drift) {
        driftEventMode = true;
    }
    // These two clean up here, ahead of the build; street show and drift do so in step 4, after
    // their old course has been destroyed.
    if (timeTrial || parkour) {
        Unload(e);
    }
    StartRoutine(KeepCarSamePlace());
    if (TheManager::trafficMode && manager) {
        SetActiveIfAny(manager->trafficSpawnerObject, false);
    }
    SetActiveIfAny(topBarParent, false);
    DisableBlur();
    // Ends the freeze from RetryButton; the count-down's scaled waits need running time.
    e.time().setTimeScale(1.0f);
    EnableCarSounds(true);

    // Step 3: the kind's dashboard; the other starters and the offer panels hidden.
    const std::string extraTime = "+" + engine::formatFloat(5.0f * eventLevelNoZero) + " secs";
    Object dashboard;
    if (timeTrial) {
        event_ui::SetText(extraTimeTimeLabel, extraTime);
        // A lap count of zero means a course without laps, which gets the other panel; the lap
        // counter is reset only for a lap course.
        const bool laps = event->lap > 0;
        SetActiveIfAny(timeTrialLapParent, laps);
        SetActiveIfAny(timeTrialNoLapParent, !laps);
        if (laps) {
            event_ui::SetLabel(totalLapLabel, std::to_string(event->lap));
            currentLap = 0;
            event_ui::SetLabel(currentLapLabel, "0");
        }
        currentTimerLabel = timeTrialTimerLabel;
        dashboard = timeTrialDashboardParent;
    }
    if (parkour) {
        event_ui::SetLabel(parkourCompleted, "0");
        // Until a checkpoint replaces it, ReturnParkour puts the car back at the event starter.
        lastCheckpointPosition = engine::handleOf(event->transform());
        SetActiveIfAny(restartCarButton, false);
        SetActiveIfAny(returnParkourButton, true);
        dashboard = parkourDashboardParent;
    }
    if (streetShow) {
        event_ui::SetAlpha(gamePlayParent, 1.0f);
        event_ui::SetText(extraTimeSmashLabel, extraTime);
        SetActiveIfAny(streetShowFinishParent, false);
        currentTimerLabel = streetShowTimerLabel;
        smashPoints = 0;
        tempSmashPoints = 0;
        event_ui::SetLabel(streetShowCurrentPointsLabel, "0");
        // The score handlers measure progress and the finish against this value, so it is set
        // before the car is released.
        requiredPointsToComplete = event->requiredPointsToComplete;
        event_ui::SetLabel(streetShowRequiredPointsLabel,
                           event_ui::Money(requiredPointsToComplete));
        SetActiveIfAny(smashPointParent, false);
        event_ui::SetSlider(streetShowSlider, 0.0f);
        dashboard = streetShowDashboardParent;
    }
    if (drift) {
        currentDriftPoints = 0.0f;
        currentTimerLabel = driftExtremeTimerLabel;
        event_ui::SetLabel(driftExtremeCurrentPointsLabel, "0");
        requiredPointsToComplete = event->requiredPointsToComplete;
        event_ui::SetLabel(driftExtremeRequiredPointsLabel,
                           event_ui::Money(requiredPointsToComplete));
        closestDistance = 1'000'000.0f;
        event_ui::SetSlider(driftExtremeSlider, 0.0f);
        wrongWay = false;
        SetActiveIfAny(driftExtremeTimeParent, !driftCheckpoints);
        SetActiveIfAny(driftExtremeCheckpointParent, driftCheckpoints);
        dashboard = driftExtremeDashboardParent;
    }
    if (!timeTrial && manager) {
        SetActiveIfAny(manager->detailAreasParent, false);
    }
    SetActiveIfAny(TheManager::refs.currentEventParent, false);
    SetActiveIfAny(dashboard, true);
    SetActiveIfAny(freeroamParent, false);
    if (TheManager::refs.kelvo_controller) {
        TheManager::RefillNOSTank();
    }
    SetActiveIfAny(pauseChallangeParent, true);
    SetActiveIfAny(pauseFreeroamParent, false);
    SetActiveIfAny(eventTriggerParent, false);

    // Step 4: the course.
    const int level = event_paths::StoredLevel(e.prefs(), *event);
    const std::string coursePath = event_paths::Course(level, *event);
    // A pointer to the member, so the code below can keep, destroy or replace the kind's stored
    // course through one name. Drift is what remains when the other three do not match.
    Object* course = timeTrial    ? &timeTrialParent
                     : parkour    ? &parkourParent
                     : streetShow ? &streetShowParent
                                  : &driftExtremeParent;
    if (parkour && *course) {
        // A retry keeps the parkour course; only its place is reset.
        (*course)->transform().setPosition({});
    } else {
        // The old course goes before the clean-up and the new one comes after it, so assets that
        // nothing uses any more can be released before the next load.
        event_ui::Destroy(*course);
        if (streetShow || drift) {
            Unload(e);
        }
        engine::GameObject& built = e.instantiate(RequiredTemplate(e, coursePath));
        if (parkour) {
            built.transform().setPosition({});
        }
        *course = engine::handleOf(built);
        // These courses receive shadows but cast none. callManually and the flags are set before
        // EditRenderers is called.
        if (parkour || streetShow || (drift && !driftCheckpoints)) {
            auto& shadows = built.AddComponent<MeshShadowEditor>();
            shadows.callManually = true;
            shadows.editCastingShadows = true;
            shadows.editReceivingShadows = true;
            shadows.castShadows = false;
            shadows.receiveShadows = true;
            shadows.EditRenderers();
        }
    }
    auto keeper = (*course)->component<CheckPointKeeper>();
    std::vector<Object> courseCheckpoints;
    // Without a keeper the list stays empty: the car starts at the event starter, the checkpoint
    // totals read 0 and the trigger is not moved.
    if (keeper) {
        courseCheckpoints = keeper->checkpoints;
    } else {
        e.log().error("Course \"" + coursePath + "\" has no CheckPointKeeper");
    }

    // Step 5: the car on its start pose, the checkpoint trigger on the first target.
    engine::Transform* startPose = &event->transform();
    // Street show and points drift start at the first checkpoint's pose; the other kinds, or an
    // empty list, start at the event starter.
    if ((streetShow || (drift && !driftCheckpoints)) && !courseCheckpoints.empty() &&
        courseCheckpoints.front()) {
        startPose = &courseCheckpoints.front()->transform();
    }
    if (engine::GameObject* carObject = TheManager::refs.carObject.get()) {
        carObject->transform().setPositionAndRotation(startPose->position(), startPose->rotation());
    }
    // Done after the move, so the car does not leave its start pose with the speed it had before.
    StopCar(car);
    if (timeTrial || parkour || driftCheckpoints) {
        const char* colliderPath = timeTrial ? "Events/CheckpointCollider"
                                   : parkour ? "Events/CheckpointColliderParkour"
                                             : "Events/DriftCheckpoint";
        if (!checkpointCollider) {
            checkpointCollider = engine::handleOf(e.instantiate(RequiredTemplate(e, colliderPath)));
        } else {
            checkpointCollider->SetActive(true);
        }
        cr = checkpointCollider->componentInChildren<CheckpointRotator>(true);
        checkpoints = courseCheckpoints;
        // Index 0 goes with the trigger being placed on the first checkpoint just below; a course
        // of 8 checkpoints starts out showing 0 and 8.
        currentCheckpointNumber = 0;
        if (!checkpoints.empty() && checkpoints.front()) {
            checkpointCollider->transform().setPosition(
                checkpoints.front()->transform().position());
        }
        const std::string total = std::to_string(checkpoints.size());
        if (driftCheckpoints) {
            event_ui::SetLabel(driftTotalCheckpointsLabel, total);
            event_ui::SetLabel(driftCurrentCheckpointLabel, "0");
        } else {
            event_ui::SetLabel(totalCheckpointLabel, total);
            event_ui::SetLabel(completedCheckpointLabel, "0");
            if (parkour) {
                event_ui::SetLabel(parkourTotal, total);
            }
        }
        if (CheckpointRotator* rotator = cr.get()) {
            if (engine::UiSprite* sprite = rotator->mainSprite.get()) {
                sprite->color = timeTrial ? kTimeTrialTint : parkour ? kParkourTint : kDriftTint;
            }
        }
    }

    // Step 6: the view and the held car.
    SetActiveIfAny(gamePlayParent, true);
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        camera->transform().setRotation(event->transform().rotation());
    }
    SetActiveIfAny(starterWaitParent, true);
    ResetCarInputs();
    // The car is on its start pose but must not drive before the count ends; control comes back at
    // "GO!".
    if (car) {
        car->canControl = false;
    }
    if (parkour) {
        TheManager::dontApplyDownforce = true;
    }
    // Shows the full time during the count, since the timer itself is set up only after it.
    if (timed) {
        event_ui::SetLabel(currentTimerLabel, FormatEventTime(event->time));
    }

    // Step 7: the count-down.
    countdownCo = StartRoutine(CountDownChallenge());
    // Waits beside the count-down rather than on it; the two start together, so this resumes at
    // about the moment "GO!" is called.
    co_await engine::WaitForSeconds{kCountDownSetUp};

    // Step 8: the boost, the timer and the released car.
    event = eventProperties.get();
    // Looked up again because the starter can disappear during the wait, which would leave the
    // earlier pointer dangling. In that case the rest of the set-up is skipped.
    if (!event) {
        co_return;
    }
    const std::string price = std::to_string(eventBoostDiamond());
    if (timeTrial) {
        SetActiveIfAny(extraTimeTrialButton, true);
        event_ui::SetText(extraTimeTrialDiamondLabel, price);
    }
    if (parkour) {
        SetActiveIfAny(nextCheckpointParkourButton, true);
        event_ui::SetText(nextCheckpointDiamondLabel, price);
    }
    if (streetShow) {
        SetActiveIfAny(extraTimeSmashButton, true);
        event_ui::SetText(extraTimeSmashDiamondLabel, price);
    }
    if (drift) {
        SetActiveIfAny(doubleDriftButton, true);
        event_ui::SetText(doubleDriftDiamondLabel, price);
    }
    if (timed) {
        if (!timerObject) {
            timerObject = engine::handleOf(e.instantiate(RequiredTemplate(e, "TimerObject")));
        }
        timerClass = timerObject->component<TimerObject>();
        if (TimerObject* timer = timerClass.get()) {
            // The timer gets a handle back to this controller and starts from the event's full
            // time.
            timer->mc = engine::handleOf(*this);
            timer->time = event->time;
        } else {
            e.log().error("\"TimerObject\" has no TimerObject");
        }
    }
    car = kelvoController.get();
    // Fetched again after the wait, like the event. CountDownChallenge writes the same values to
    // the car at "GO!", so it does not matter which of the two runs first.
    if (car) {
        car->canControl = true;
        car->handbrakeInput = 0.0f;
    }
    if (GasButton* gas = gasButton.get()) {
        gas->Pressed();
    }
    if (drift) {
        // The wrong-way check is armed only for checkpoint drift, and only now that the car is
        // free; wrongWay itself was cleared in step 3.
        activateWrongWay = driftCheckpoints;
        TheManager::driftExtremeMode = true;
        driftMultiplier = 1.0f;
        TheManager::driftMode = true;
        if (car) {
            ApplyWheelBehaviour(*car);
        }
        co_return;
    }
    co_await engine::WaitForSeconds{1.0f};
}
