/*
 * Carries an event from its checkpoints through the result screen and back to free driving.
 * MoveCheckpointCollider advances the course; a win goes through FinishedEvent, which pays the
 * reward and then starts FinishedGameCoroutine, while a loss starts that routine directly. The
 * player leaves through FinishedContinueCo or through LeaveChallenge, which ends in CancelEvent.
 * Both ways remove the course by runningEventType, since a won event's starter has already been
 * destroyed by then. The routines wait in real seconds, so they advance even with the time scale
 * at zero.
 */
#include <algorithm>
#include <string>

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
#include "engine/media/toolkit/widgets.h"
#include "services/ads/scene_ad_components.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

constexpr engine::Color kLastCheckpointTint{1.0f, 0.0f, 0.0f, 0.1f};
constexpr engine::Color kLapStartTint{0.0f, 1.0f, 1.0f, 0.2f};

// A negative amount subtracts, which FinishedEvent uses for TotalLose.
void AddToPref(engine::Prefs& prefs, const IntPref& pref, int amount) {
    const std::string& player = TheManager::currentPlayerName;
    SetPref(prefs, pref, GetPref(prefs, pref, player) + amount, player);
}

void Tint(const engine::Handle<CheckpointRotator>& rotator, const engine::Color& color) {
    if (CheckpointRotator* r = rotator.get()) {
        if (engine::UiSprite* sprite = r->mainSprite.get()) {
            sprite->color = color;
        }
    }
}

}  // namespace

// One collider serves the whole course and is moved from checkpoint to checkpoint. On entry
// currentCheckpointNumber is the checkpoint just reached; by the time the collider moves, it is
// the next one to reach. Types other than the three handled below return without moving anything.
void MenuController::MoveCheckpointCollider() {
    EventProperties* event = eventProperties.get();
    const int count = static_cast<int>(checkpoints.size());
    if (!event || count == 0 || !checkpointCollider) {
        return;
    }
    // Keeps the index inside the list for the lookups below: with 7 checkpoints it stays between 0
    // and 6.
    currentCheckpointNumber = std::clamp(currentCheckpointNumber, 0, count - 1);
    // Recorded before the number advances, so it refers to the checkpoint just reached and not to
    // the next one.
    if (engine::GameObject* reached = checkpoints[currentCheckpointNumber].get()) {
        lastCheckpointPosition = engine::handleOf(reached->transform());
    }
    if (CheckpointRotator* rotator = cr.get()) {
        event_ui::ReplayAlpha(rotator->panelObject);
        event_ui::ReplayScale(rotator->panelObject);
    }
    // True when the next checkpoint is the last. With 5 checkpoints and number 3 just reached, 3 +
    // 2 = 5, so the marker is tinted for number 4.
    if (count == currentCheckpointNumber + 2) {
        Tint(cr, kLastCheckpointTint);
    }
    const bool last = currentCheckpointNumber == count - 1;
    bool won = false;
    Label indexLabel;
    const std::string& type = event->eventType;
    if (type == "TimeTrial") {
        if (last) {
            const TimerObject* timer = timerClass.get();
            if (!timer || timer->time <= 0.0f) {
                return;  // the failure is already under way
            }
            // A lap count of 0 means a single run, won at its last checkpoint. Otherwise the lap
            // is counted and the course starts again at checkpoint 0: with 3 laps set, going from
            // 1 to 2 continues and going from 2 to 3 wins.
            if (event->lap == 0) {
                won = true;
            } else {
                Tint(cr, kLapStartTint);
                ++currentLap;
                event_ui::SetLabel(currentLapLabel, std::to_string(currentLap));
                won = currentLap == event->lap;
                currentCheckpointNumber = 0;
            }
        } else {
            ++currentCheckpointNumber;
        }
        indexLabel = completedCheckpointLabel;
    } else if (type == "Parkour") {
        won = last;
        if (!last) {
            ++currentCheckpointNumber;
        }
        indexLabel = parkourCompleted;
    } else if (type == "DriftExtreme") {
        // The closest distance measured so far belongs to the collider's old place. It is set very
        // high so that tracking starts afresh towards the new one, along with the wrong-way state.
        closestDistance = 1'000'000.0f;
        wrongWayCount = 0.0f;
        wrongWay = false;
        SetActiveIfAny(wrongWayParent, false);
        if (last) {
            FinishedScore();
            // Exactly the required points are enough: 5000 of 5000 wins. A loss goes straight to
            // the result screen and skips FinishedEvent, so no cash or win is recorded.
            if (currentDriftPoints >= static_cast<float>(requiredPointsToComplete)) {
                won = true;
            } else {
                StartRoutine(FinishedGameCoroutine(false));
                return;
            }
        } else {
            ++currentCheckpointNumber;
        }
        indexLabel = driftCurrentCheckpointLabel;
    } else {
        return;
    }
    if (won) {
        FinishedEvent();
        // Switched off so that the last checkpoint cannot be reached a second time after the win.
        SetActiveIfAny(checkpointCollider, false);
        return;
    }
    if (engine::GameObject* target = checkpoints[currentCheckpointNumber].get()) {
        checkpointCollider->transform().setPosition(target->transform().position());
    }
    // The index of the next checkpoint equals the number already passed in this lap: after the
    // first one it shows 1, and after a completed lap it is back to 0.
    event_ui::SetLabel(indexLabel, std::to_string(currentCheckpointNumber));
}

void MenuController::StopDoubleDrift() {
    // A boost bought near the end must not outlive its event.
    StopRoutine(doubleDriftCo);
    driftMultiplier = 1.0f;
    SetActiveIfAny(doubleDriftButton, false);
    SetActiveIfAny(doubleDriftParent, false);
}

// Handles the win only. It closes the event's controls, puts a new starter in place of the old
// one, records the result and then hands over to the result screen.
void MenuController::FinishedEvent() {
    engine::Engine& e = engine();
    EventProperties* event = eventProperties.get();
    if (!event) {
        e.log().error("FinishedEvent: no event under way");
        return;
    }
    if (AdManager* ads = AdManager::instance.get()) {
        ads->CheckScenerio();
    }
    TheManager::dontApplyDownforce = false;
    activateWrongWay = false;
    GamePlayManager* manager = gpm.get();
    if (manager) {
        SetActiveIfAny(manager->detailAreasParent, true);
        SetActiveIfAny(manager->cashParent, true);
    }
    SetActiveAllButtons(false);
    StopDoubleDrift();

    // The new starter is chosen from the old event's data, so it must be created before the old
    // one is destroyed below.
    ReplaceStarter(*event);
    SetActiveIfAny(gamePlayParent, false);
    if (engine::Transform* parent = event->transform().parent()) {
        e.destroy(parent->gameObject());
    }

    const std::string& type = event->eventType;
    if (type == "TimeTrial") {
        SetActiveIfAny(checkpointCollider, false);
        SetActiveIfAny(timerObject, false);
        SetActiveIfAny(timeTrialParent, false);
        SetActiveIfAny(timeTrialDashboardParent, false);
        SetActiveIfAny(extraTimeTrialButton, false);
    }
    // Parkour replaces the normal restart button with its own return button, so the two are
    // swapped back here.
    if (type == "Parkour") {
        SetActiveIfAny(checkpointCollider, false);
        SetActiveIfAny(returnParkourButton, false);
        SetActiveIfAny(restartCarButton, true);
        SetActiveIfAny(parkourDashboardParent, false);
        SetActiveIfAny(nextCheckpointParkourButton, false);
    }
    if (type == "StreetShow") {
        SetActiveIfAny(timerObject, false);
        SetActiveIfAny(extraTimeSmashButton, false);
    }
    if (type == "DriftExtreme") {
        // Both flags are cleared before the wheels are set up again, so that the setup is done
        // with drift mode off.
        TheManager::driftExtremeMode = false;
        TheManager::driftMode = false;
        if (Kelvo_CarControllerV3* car = kelvoController.get()) {
            ApplyWheelBehaviour(*car);
        }
        SetActiveIfAny(wrongWayParent, false);
        SetActiveIfAny(doubleDriftButton, false);
        driftEventMode = false;
        if (!event->driftCheckpointMode) {
            SetActiveIfAny(timerObject, false);
        }
    }
    SetActiveIfAny(leaveEventButton, false);
    SetActiveIfAny(pauseChallangeParent, false);
    SetActiveIfAny(pauseFreeroamParent, true);

    engine::Prefs& prefs = e.prefs();
    // A win moves one event from the lost count to the won count.
    AddToPref(prefs, PrefKeys::TotalLose, -1);
    AddToPref(prefs, PrefKeys::TotalWin, 1);
    // Must be stored before the result routine starts, because that routine works out the earlier
    // balance by subtracting the reward from the stored one.
    AddToPref(prefs, PrefKeys::Cash, event->winCash);
    StartRoutine(FinishedGameCoroutine(true));
}

// Creates a starter from the template for the player's stored level under the events parent. If
// the template, the manager or that parent is missing, the handle returned is empty and nothing is
// created.
engine::Handle<engine::GameObject> MenuController::ReplaceStarter(const EventProperties& event) {
    engine::Engine& e = engine();
    const int level = event_paths::StoredLevel(e.prefs(), event);
    engine::Handle<engine::GameObject> starter =
        e.resources().loadObject(event_paths::StarterTemplate(level, event));
    GamePlayManager* manager = gpm.get();
    if (!starter || !manager || !manager->eventsParent) {
        return {};
    }
    return engine::handleOf(e.instantiate(*starter, manager->eventsParent->transform()));
}

// The failure screen is the finish screen's lost branch.
void MenuController::FailedEvent() {
    StartRoutine(FinishedGameCoroutine(false));
}

// Plays the result screen for both outcomes: the opening is shared, then a loss ends early with
// its buttons, and a win goes on to count the reward.
engine::Routine MenuController::FinishedGameCoroutine(bool finished) {
    engine::Engine& e = engine();
    const EventProperties* event = eventProperties.get();
    // Copied before the first wait, since the event may be destroyed while this routine is still
    // running.
    const int reward = event ? event->winCash : 0;

    // Clears what an earlier result left on the screen. The cash pivot is parked far below its
    // place until its position tween is played.
    SetActiveIfAny(finishedTopLeftText, false);
    event_ui::SetText(finishedCashLabel, "0");
    if (engine::GameObject* pivot = finishedCashPivot.get()) {
        pivot->transform().setLocalPosition({0.0f, -1000.0f, 0.0f});
    }
    SetActiveIfAny(continueButtonWidgetObject, false);
    SetActiveIfAny(finalButtonsParent, false);
    SetActiveIfAny(finishedTotalParent, false);
    event_ui::SetButtonEnabled(eventFinishedContinueButton, true);
    event_ui::SetButtonEnabled(retryEventButton, true);
    event_ui::SetButtonEnabled(leaveEventbutton, true);
    event_ui::SetButtonEnabled(openMarketButton, false);
    SetActiveIfAny(gamePlayParent, false);
    SetActiveIfAny(finishedEventCinematicFade, false);
    SetActiveIfAny(flashEvent, true);
    event_ui::ReplayAlpha(flashEvent);
    co_await engine::WaitForRealSeconds{0.1f};

    ResetCarInputs();
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        // Set after the inputs were reset, so that the car is held while the result is shown.
        // FinishedContinueCo and CancelEvent release it.
        car->handbrakeInput = 1.0f;
    }
    event_ui::ReplayScale(eventFinishedScalePivot);
    // The lost screen keeps its buttons back for 3 seconds and returns before any cash is counted.
    if (!finished) {
        SetActiveIfAny(eventFailedParent, true);
        SetActiveIfAny(finishedParent, true);
        SetActiveIfAny(finishedTextParent, false);
        co_await engine::WaitForRealSeconds{3.0f};
        SetActiveIfAny(finalButtonsParent, true);
        event_ui::ReplayAlpha(finalButtonsParent);
        co_return;
    }
    SetActiveIfAny(finishedParent, true);
    SetActiveIfAny(finishedTextParent, true);
    co_await engine::WaitForRealSeconds{3.0f};

    SetActiveIfAny(flashEvent, true);
    event_ui::ReplayAlpha(flashEvent);
    co_await engine::WaitForRealSeconds{0.1f};

    SetActiveIfAny(finishedTextParent, false);
    SetActiveIfAny(finishedTotalParent, true);
    event_ui::ReplayScale(eventFinishedScalePivot);
    SetActiveIfAny(finishedTopLeftText, true);
    SetActiveIfAny(topBarParent, true);
    const std::string& player = TheManager::currentPlayerName;
    // The reward is already in the stored balance, so it is taken off to show the earlier amount.
    // With 1500 stored and a reward of 500, the label starts at 1000 and counts up to 1500.
    const int cashBefore = GetPref(e.prefs(), PrefKeys::Cash, player) - reward;
    event_ui::SetText(cashLabel, event_ui::Money(cashBefore));
    event_ui::SetText(diamondLabel, event_ui::Money(GetPref(e.prefs(), PrefKeys::Diamond, player)));
    co_await engine::WaitForRealSeconds{0.2f};

    event_ui::ReplayPosition(finishedCashPivot);
    co_await engine::WaitForRealSeconds{1.0f};

    if (reward != 0) {
        event_ui::ReplayScale(finishedCashPivot);
        event_ui::ReplayColor(cashBackground);
        // t grows by half of each real frame time, so the count takes about two seconds at any
        // frame rate. At t = 0.5, a reward of 500 shows 250.
        for (float t = 0.0f; t < 1.0f; t += e.time().realFrameTime() * 0.5f) {
            const float counted = t * static_cast<float>(reward);
            event_ui::SetText(finishedCashLabel,
                              event_ui::Money(static_cast<std::int64_t>(
                                  std::clamp(counted, 0.0f, static_cast<float>(reward)))));
            event_ui::SetText(cashLabel,
                              event_ui::Money(static_cast<std::int64_t>(cashBefore + counted)));
            co_await engine::NextFrame{};
        }
        // The last pass of the loop has t below 1, so the exact totals are written here.
        event_ui::SetText(finishedCashLabel, event_ui::Money(reward));
        event_ui::SetText(cashLabel, event_ui::Money(cashBefore + reward));
        CashUpdate();
    }
    // Shown after the count, so the player cannot continue from a half-counted sum.
    SetActiveIfAny(continueButtonWidgetObject, true);
    event_ui::ReplayAlpha(continueButtonWidgetObject);
}

void MenuController::FinishedContinue() {
    StartRoutine(FinishedContinueCo());
}

// Destroys the objects built for the course and merely hides the dashboards and buttons, which
// belong to the controller and are used again. A type that matches no branch loses just its timer.
void MenuController::DestroyCourse(const std::string& type) {
    event_ui::Destroy(timerObject);
    if (type == "TimeTrial") {
        event_ui::Destroy(timeTrialParent);
        SetActiveIfAny(timeTrialDashboardParent, false);
        SetActiveIfAny(extraTimeTrialButton, false);
    }
    if (type == "Parkour") {
        event_ui::Destroy(parkourParent);
        SetActiveIfAny(parkourDashboardParent, false);
        DisableReturnParkourAdvisor();
    }
    if (type == "StreetShow") {
        event_ui::Destroy(streetShowParent);
        SetActiveIfAny(streetShowFinishParent, false);
        SetActiveIfAny(streetShowDashboardParent, false);
        SetActiveIfAny(extraTimeSmashButton, false);
    }
    if (type == "DriftExtreme") {
        event_ui::Destroy(driftExtremeParent);
        SetActiveIfAny(driftExtremeDashboardParent, false);
    }
}

// Leads from a won event back to free driving. What was hidden or stopped for the event is
// restored after the short wait, once the flash has begun.
engine::Routine MenuController::FinishedContinueCo() {
    engine::Engine& e = engine();
    SetActiveIfAny(faderpanel, true);
    SetActiveIfAny(faderEvent, true);
    SetActiveIfAny(flashEventContinue, true);
    event_ui::ReplayAlpha(flashEventContinue);
    // Disabled before the wait, so a second press cannot start this routine again while it is
    // running.
    event_ui::SetButtonEnabled(eventFinishedContinueButton, false);
    co_await engine::WaitForRealSeconds{0.2f};

    eventMenu = false;
    EnableCarSounds(true);
    event_ui::Destroy(nextLeagueIcon);
    UseTPSCamera();
    SetActiveIfAny(topBarParent, false);
    event_ui::SetButtonEnabled(openMarketButton, true);
    // The video offer returns only if it has not been used yet.
    if (!TheManager::rewardedGameplayWatched) {
        SetActiveIfAny(rewardedVideoGameplayButtonObject, true);
    }
    e.time().setTimeScale(1.0f);
    ShowTraffic();
    SetActiveAllButtons(true);
    event_ui::Destroy(checkpointCollider);
    SetActiveIfAny(gamePlayParent, true);
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->handbrakeInput = 0.0f;
    }
    SetActiveIfAny(finishedParent, false);
    SetActiveIfAny(TheManager::refs.currentEventParent, true);
    SetActiveIfAny(freeroamParent, true);

    // Uses the type kept by the controller, because FinishedEvent has already destroyed the
    // starter that carried it.
    DestroyCourse(runningEventType);
    SetActiveIfAny(pauseChallangeParent, false);
    SetActiveIfAny(pauseFreeroamParent, true);
    ResetCarInputs();
    // Comes after the course has been destroyed, so that resources used by nothing else can be
    // released with it.
    e.resources().unloadUnused();
    e.memory().collectFull();
}

void MenuController::ShowTraffic() {
    // Traffic returns only where it was switched on in the first place, so a player who drives
    // without it does not get it after an event.
    if (GamePlayManager* manager = gpm.get(); manager && TheManager::trafficMode) {
        SetActiveIfAny(manager->trafficSpawnerObject, true);
    }
}

void MenuController::LeaveButton() {
    StartRoutine(LeaveChallenge());
}

// The way out without a reward. It takes down the result and failure panels itself and leaves the
// event's own cleanup to CancelEvent.
engine::Routine MenuController::LeaveChallenge() {
    SetActiveIfAny(faderpanel, true);
    SetActiveIfAny(faderEvent, false);
    SetActiveIfAny(flashEventContinue, true);
    event_ui::ReplayAlpha(flashEventContinue);
    co_await engine::WaitForRealSeconds{0.2f};
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->setEnabled(true);
    }
    TheManager::dontApplyDownforce = false;
    SetActiveIfAny(eventFailedParent, false);
    SetActiveIfAny(eventFailedButtonsParent, false);
    SetActiveIfAny(finishedParent, false);
    EnableCarSounds(true);
    UseTPSCamera();
    CancelEvent();
    eventMenu = false;
}

// Ends an event at any stage, even during the countdown or the run itself, so it also stops the
// routines that FinishedContinueCo has no need to stop. It pays nothing and leaves the win and
// loss counts untouched.
void MenuController::CancelEvent() {
    engine::Engine& e = engine();
    if (AdManager* ads = AdManager::instance.get()) {
        ads->CheckScenerio();
    }
    PlayGame();
    Kelvo_CarControllerV3* car = kelvoController.get();
    if (car) {
        car->setEnabled(true);
    }
    eventMenu = false;
    TheManager::dontApplyDownforce = false;
    activateWrongWay = false;
    e.time().setTimeScale(1.0f);
    GamePlayManager* manager = gpm.get();
    if (manager) {
        SetActiveIfAny(manager->detailAreasParent, true);
    }
    ShowTraffic();
    if (manager) {
        SetActiveIfAny(manager->cashParent, true);
    }
    SetActiveAllButtons(true);
    StopDoubleDrift();

    // The countdown is stopped before its panel is hidden, so it cannot go on to start an event
    // that was cancelled.
    StopRoutine(countdownCo);
    event_ui::Destroy(checkpointCollider);
    SetActiveIfAny(starterWaitParent, false);
    SetActiveIfAny(gamePlayParent, true);
    SetActiveIfAny(TheManager::refs.currentEventParent, true);
    if (car) {
        car->handbrakeInput = 0.0f;
    }
    SetActiveIfAny(finishedParent, false);
    SetActiveIfAny(freeroamParent, true);
    // Stopped before DestroyCourse, so the event routine does not go on working with objects that
    // are being removed.
    StopRoutine(eventCo);

    const std::string& type = runningEventType;
    DestroyCourse(type);
    if (type == "Parkour") {
        SetActiveIfAny(returnParkourButton, false);
        SetActiveIfAny(restartCarButton, true);
        // The event can be left from inside such a zone, so the exit is called here instead of
        // waiting for the car to drive out.
        ExitNoGravityZone();
        SetActiveIfAny(nextCheckpointParkourButton, false);
    }
    if (type == "DriftExtreme") {
        TheManager::driftExtremeMode = false;
        TheManager::driftMode = false;
        driftEventMode = false;
        activateWrongWay = false;
        SetActiveIfAny(wrongWayParent, false);
        SetActiveIfAny(doubleDriftButton, false);
    }
    SetActiveIfAny(leaveEventButton, false);
    SetActiveIfAny(pauseChallangeParent, false);
    SetActiveIfAny(pauseFreeroamParent, true);
    ResetCarInputs();
    if (car) {
        car->canControl = true;
    }
    e.resources().unloadUnused();
    e.memory().collectFull();
}

void MenuController::SetActiveAllButtons(bool active) {
    for (const Object& button : allGamePlayButtons) {
        SetActiveIfAny(button, active);
    }
}

// Keeps two forms of the level. eventLevel may be 0, which the bet screen tests for, while
// eventLevelNoZero stays between 1 and 10 so it can serve as a factor: at level 0 an extra time
// boost still adds 5 seconds.
void MenuController::NextLeague() {
    eventLevel = TheManager::currentEventLevel(TheManager::currentLeague(TheManager::currentCup()));
    eventLevelNoZero = std::clamp(eventLevel, 1, 10);
}

// Hides the fade and flash objects that FinishedContinueCo and LeaveChallenge switch on and leave
// active.
void MenuController::DisableFaderPanel() {
    SetActiveIfAny(faderpanel, false);
    SetActiveIfAny(faderEvent, false);
    SetActiveIfAny(flashEventContinue, false);
}

void MenuController::DisableFreeModeParent() {
    SetActiveIfAny(freeModeStart, false);
}
