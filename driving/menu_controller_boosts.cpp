/*
 * Runs the offer, boost and market side of the driving menu. An event offer is shown first, then
 * turned into a bet screen that stops time and switches the car off until it is dismissed. Time
 * and drift boosts are paid for through TakeBoostDiamond, which opens the market when no diamonds
 * are left, while the parkour boost tests the balance itself and pays last. OpenMarket and
 * CloseMarket share the flags paused and eventMenu with the bet screen, and these decide what
 * reappears when the market closes. Balances and the event level are stored under the current
 * player's name.
 */
#include <string>

#include "driving/events/event_properties.h"
#include "driving/events/event_ui.h"
#include "driving/events/timer_object.h"
#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/toolkit/widgets.h"
#include "state/behaviours/slider_decrease_value_over_time.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

// Scaled by eventLevelNoZero: at level 3, ExtraTime adds 5 * 3 = 15 seconds.
constexpr float kExtraSecondsPerLevel = 5.0f;
// Scaled by the diamond price of a boost: a price of 2 gives 20 seconds of doubled drift points.
constexpr float kDoubleDriftSeconds = 10.0f;

// Must use the same player name as Save below, or a value written for one player would be looked
// up under another.
int Saved(const engine::Prefs& prefs, const IntPref& pref) {
    return GetPref(prefs, pref, TheManager::currentPlayerName);
}

void Save(engine::Prefs& prefs, const IntPref& pref, int value) {
    SetPref(prefs, pref, value, TheManager::currentPlayerName);
}

// An unknown type is returned unchanged, so a new event type still gets a title before it has an
// entry here.
std::string OfferTitle(const std::string& type) {
    if (type == "TimeTrial") {
        return "TIME TRIAL";
    }
    if (type == "StreetShow") {
        return "STREET-X";
    }
    if (type == "Parkour") {
        return "PARKOUR";
    }
    if (type == "DriftExtreme") {
        return "DRIFT-X";
    }
    return type;
}

}  // namespace

// Works without an event as well: the win label then shows zero and the title keeps its former
// text.
void MenuController::ActivateEventTriggerParent() {
    const EventProperties* event = eventProperties.get();
    event_ui::SetButtonEnabled(startEventButton, true);
    event_ui::SetText(acceptWinCashLabel, event_ui::Money(event ? event->winCash : 0));
    event_ui::ReplayAlpha(eventTriggerParent);
    SetActiveIfAny(eventTriggerParent, true);
    SetActiveIfAny(firstParent, true);
    // ActivateAcceptBetParent plays a position tween on this pivot, so each new offer puts it back
    // at its local origin first.
    if (engine::GameObject* pivot = firstTitlePivot.get()) {
        pivot->transform().setLocalPosition({});
    }
    if (event) {
        event_ui::SetText(eventTitleLabel, OfferTitle(event->eventType));
    }
}

void MenuController::CancelEventTrigger() {
    SetActiveIfAny(eventTriggerParent, false);
    SetActiveIfAny(topBarParent, false);
}

// Turns the offer into the stopped bet screen. The event is tested before anything is frozen, so a
// missing one leaves the game running. DisableAcceptBetParent is the counterpart that restores the
// car, the time scale and the game play panel.
void MenuController::ActivateAcceptBetParent() {
    engine::Engine& e = engine();
    const EventProperties* event = eventProperties.get();
    if (!event) {
        e.log().error("ActivateAcceptBetParent: no event starter was entered");
        return;
    }
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->setEnabled(false);
    }
    // An empty handle stands for a missing widget, so the two activations below need no test of
    // their own.
    const engine::Handle<engine::GameObject> videoButton =
        rewardedVideoButtonBet ? engine::handleOf(rewardedVideoButtonBet->gameObject())
                               : engine::Handle<engine::GameObject>{};
    // This is the choice for a player who can afford the bet. The check on cash further down
    // overrides both the button and the tip, so it has to come later.
    const bool video = eventLevel != 0 && TheManager::shouldRewardedVideoEnabled();
    SetActiveIfAny(videoButton, video);
    event_ui::SetLabel(acceptBetTipLabel, video ? "WATCH A VIDEO TO ACCEPT WITH ZERO CASH!"
                                                : "BIGGER RISKS MEANS BIGGER REWARDS!");

    // The panel is made transparent before it is activated, so it does not appear at its old
    // opacity before the alpha tween takes over.
    event_ui::SetAlpha(acceptBetParent, 0.0f);
    SetActiveIfAny(acceptBetParent, true);
    event_ui::ReplayAlpha(acceptBetParent);
    event_ui::ReplayPosition(acceptBetPivot);
    SetActiveIfAny(firstParent, false);
    event_ui::ReplayPosition(firstTitlePivot);

    event_ui::SetText(acceptWinCashLabel, event_ui::Money(event->winCash));
    event_ui::SetLabel(acceptLoseCashLabel, event_ui::Money(event->loseCash));

    // The market uses the same routine handle. Stopping the old routine first keeps two of them
    // from running side by side.
    StopRoutine(freezeFrameCo);
    freezeFrameCo = StartRoutine(FreezeFrame());
    EnableCarSounds(false);
    e.time().setTimeScale(0.0f);
    SetActiveIfAny(gamePlayParent, false);

    // A balance equal to the stake is enough: with a stake of 500, a player holding 500 may
    // accept, and one holding 499 gets the video offer instead.
    const bool shortOfCash = Saved(e.prefs(), PrefKeys::Cash) < event->loseCash;
    if (engine::UiButton* accept = acceptButton.get()) {
        accept->setIsEnabled(!shortOfCash);
    }
    if (shortOfCash) {
        SetActiveIfAny(videoButton, true);
        event_ui::SetLabel(rewardedVideoBetLabel, "SPECIAL OFFER");
        event_ui::SetLabel(acceptBetTipLabel, "WATCH A VIDEO TO JOIN THE CHALLENGE!");
    } else {
        event_ui::SetLabel(rewardedVideoBetLabel, "ONCE PER GAME DAY OFFER");
    }

    if (engine::UiButton* cancel = cancelBetButton.get()) {
        cancel->setIsEnabled(true);
    }
    event_ui::SetAlpha(topBarParent, 0.0f);
    event_ui::ReplayAlpha(topBarParent);
    SetActiveIfAny(topBarParent, true);
    UpdateTopBar();
    // Tells the market that it was opened over a bet, so closing it returns to the offer and not
    // to driving.
    eventMenu = true;
    if (engine::UiSprite* background = loseBackground.get()) {
        background->color = loseBackgroundColor;
    }
}

void MenuController::DisableAcceptBetParent() {
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->setEnabled(true);
    }
    DisableBlur();
    SetActiveIfAny(eventTriggerParent, false);
    SetActiveIfAny(topBarParent, false);
    engine().time().setTimeScale(1.0f);
    SetActiveIfAny(gamePlayParent, true);
    EnableCarSounds(true);
    ResetCarInputs();
    eventMenu = false;
}

// Returns true only once the price has been taken. On false the market has been opened and nothing
// was charged, so the caller must stop there.
bool MenuController::TakeBoostDiamond() {
    engine::Prefs& prefs = engine().prefs();
    const int diamonds = Saved(prefs, PrefKeys::Diamond);
    if (diamonds <= 0) {
        OpenMarket();
        return false;
    }
    Save(prefs, PrefKeys::Diamond, diamonds - eventBoostDiamond());
    return true;
}

void MenuController::ShowBoostMessage(const std::string& text) {
    SetActiveIfAny(extraTimeParent, true);
    event_ui::ReplayAlpha(extraTimePivot);
    event_ui::ReplayPosition(extraTimePivot);
    event_ui::SetLabel(extraTimeLabel, text);
}

void MenuController::ExtraTime() {
    if (!TakeBoostDiamond()) {
        return;
    }
    const float seconds = kExtraSecondsPerLevel * static_cast<float>(eventLevelNoZero);
    if (TimerObject* timer = timerClass.get()) {
        timer->time += seconds;
    }
    ShowBoostMessage("EXTRA TIME:  +" + engine::formatFloat(seconds) + " SECONDS!");
}

void MenuController::ExtraTimeSmash() {
    ExtraTime();
}

// The price is taken last, after the checkpoint has moved, and the balance is read again at that
// point so that the sum starts from the value then stored.
void MenuController::NextParkourCheckpoint() {
    engine::Prefs& prefs = engine().prefs();
    if (Saved(prefs, PrefKeys::Diamond) <= 0) {
        OpenMarket();
        return;
    }
    MoveCheckpointCollider();
    ReturnParkour();
    Save(prefs, PrefKeys::Diamond, Saved(prefs, PrefKeys::Diamond) - eventBoostDiamond());
    ShowBoostMessage("MOVED TO THE NEXT CHECKPOINT!");
}

void MenuController::DoubleDrift() {
    if (!TakeBoostDiamond()) {
        return;
    }
    // A routine left over from an earlier purchase would set the multiplier back to 1 in the
    // middle of the new period, so it is stopped before the new one starts.
    StopRoutine(doubleDriftCo);
    doubleDriftCo = StartRoutine(DoubleDriftPoints());
}

// The lines after the wait undo the boost. Stopping the routine skips them, so code that stops it
// for good must do that cleanup itself, as StopDoubleDrift does.
engine::Routine MenuController::DoubleDriftPoints() {
    const float seconds = kDoubleDriftSeconds * static_cast<float>(eventBoostDiamond());
    event_ui::SetSlider(doubleDriftSlider, 1.0f);
    driftMultiplier = 2.0f;
    SetActiveIfAny(doubleDriftButton, false);
    SetActiveIfAny(doubleDriftParent, true);
    // The slider gets the same duration as the wait below, so the bar runs out when the boost
    // ends.
    if (SliderDecreaseValueOverTime* drain = doubleDriftSliderDecrease.get()) {
        drain->time = seconds;
    }
    co_await engine::WaitForSeconds{seconds};
    SetActiveIfAny(doubleDriftButton, true);
    SetActiveIfAny(doubleDriftParent, false);
    driftMultiplier = 1.0f;
}

void MenuController::DisableExtraTimeParent() {
    SetActiveIfAny(extraTimeParent, false);
}

// The overlay is created once, kept across scene loads and found again through TheManager::refs.
// The template is loaded before any state changes, and only when no overlay exists yet.
void MenuController::OpenMarket() {
    engine::Engine& e = engine();
    engine::Handle<engine::GameObject>& market = TheManager::refs.marketParent;
    engine::Handle<engine::GameObject> templ;
    if (!market) {
        templ = e.resources().loadObject("MenuObjects/MarketParent");
        if (!templ) {
            // Without the overlay the game goes on as it was: no stopped time, no held car.
            e.log().error("The market overlay \"MenuObjects/MarketParent\" is missing");
            return;
        }
    }
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->setEnabled(false);
    }
    SetActiveIfAny(gamePlayParent, false);
    ResetCarInputs();
    e.time().setTimeScale(0.0f);
    const engine::Vector3 here = transform().position();
    if (!market) {
        engine::GameObject& made = e.instantiate(*templ, here, engine::Quaternion::identity());
        e.keepAcrossLoads(made);
        market = engine::handleOf(made);
    }
    event_ui::ReplayAlpha(market);
    // An overlay kept from an earlier scene may stand elsewhere, so it is moved to this controller
    // on each opening.
    market->transform().setPosition(here);
    event_ui::ReplayAlpha(market);
    market->SetActive(true);
    SetActiveIfAny(topBarParent, false);
    if (paused) {
        SetActiveIfAny(pauseParent, false);
    }
    if (eventMenu) {
        SetActiveIfAny(eventTriggerParent, false);
    }
    // Over a bet the freeze routine has already been started by ActivateAcceptBetParent, so here
    // it is started only when neither a pause, a bet nor the map is open.
    if (!paused && !eventMenu && !map) {
        StopRoutine(freezeFrameCo);
        freezeFrameCo = StartRoutine(FreezeFrame());
    }
}

void MenuController::CloseMarket() {
    UpdateTopBar();
    SetActiveIfAny(TheManager::refs.marketParent, false);
    StopRoutine(freezeFrameCo);
    Kelvo_CarControllerV3* car = kelvoController.get();
    // With no menu underneath, driving resumes in full. In the other cases this method leaves the
    // time scale as it is and keeps the car switched off.
    if (!paused && !eventMenu) {
        SetActiveIfAny(gamePlayParent, true);
        EnableCarSounds(true);
        engine().time().setTimeScale(1.0f);
        ResetCarInputs();
        SetActiveAllButtons(true);
        if (car) {
            car->setEnabled(true);
        }
        DisableBlur();
        return;
    }
    if (paused) {
        SetActiveIfAny(topBarParent, true);
        SetActiveIfAny(pauseParent, true);
    }
    // When a pause and a bet are both open, both panels come back and the blur stays, because the
    // pause menu is still showing.
    if (eventMenu) {
        if (!paused) {
            DisableBlur();
        }
        SetActiveIfAny(topBarParent, true);
        SetActiveIfAny(eventTriggerParent, true);
    }
    if (car) {
        car->setEnabled(false);
    }
}

// Restores sound, time, inputs and buttons but leaves the market object, the game play panel and
// the car's enabled state alone, unlike CloseMarket.
void MenuController::CloseMarketAsk() {
    EnableCarSounds(true);
    engine().time().setTimeScale(1.0f);
    ResetCarInputs();
    SetActiveAllButtons(true);
    DisableBlur();
}

void MenuController::CheckForNextLeague() {
    engine::Prefs& prefs = engine().prefs();
    const int stored = Saved(prefs, PrefKeys::CurrentEventLevel);
    // Level 10 is the top of the range NextLeague clamps to, so from there on no further change is
    // looked for.
    if (stored == 10) {
        return;
    }
    const int level =
        TheManager::currentEventLevel(TheManager::currentLeague(TheManager::currentCup()));
    if (level == stored) {
        return;
    }
    // Saved before the league change, so a second call finds equal levels and does nothing. With 3
    // stored and 4 computed, 4 is written and NextLeague runs once.
    Save(prefs, PrefKeys::CurrentEventLevel, level);
    NextLeague();
}

void MenuController::DisableNextLeagueParent() {
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->handbrakeInput = 0.0f;
    }
    SetActiveIfAny(nextLevelParent, false);
    engine().resources().unloadUnused();
    engine().memory().collectFull();
}

// Counts the stake down by a hundredth per frame, so the run takes about 100 frames whatever the
// sum: 500 is shown as 500, 495, 490 and so on. A stake of zero gives a step of zero, and the loop
// is skipped.
engine::Routine MenuController::ReduceLoseText() {
    const EventProperties* event = eventProperties.get();
    const int loseCash = event ? event->loseCash : 0;
    const float step = static_cast<float>(loseCash) / 100.0f;
    for (float shown = static_cast<float>(loseCash); shown > 0.0f && step > 0.0f; shown -= step) {
        event_ui::SetLabel(acceptLoseCashLabel, event_ui::Money(static_cast<std::int64_t>(shown)));
        co_await engine::NextFrame{};
    }
    // Written outright, because the last value shown in the loop is still above zero.
    event_ui::SetLabel(acceptLoseCashLabel, "0");
}
