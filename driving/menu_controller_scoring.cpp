/*
 * Scores jumps and drifts while driving and turns them into distances, cash and saved totals.
 * Update runs the whole cycle each frame: it starts, grows and ends a jump or a drift, which
 * exclude each other through two flags, and shows the score in a shared popup. Passing the first
 * title of either table starts a cash bonus, whose amount follows the score until the move ends
 * and is paid a second later by a coroutine. Finished scores are added in kilometres to running
 * totals, which the save methods write to the preferences of player, car and map.
 */
#include <algorithm>
#include <string>

#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/base/format.h"
#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "state/car/car_collision.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/prefs/pref_keys.h"
#include "state/the_manager.h"

namespace {

// Rows must be sorted by rising threshold, because the loops that read them do not stop at the
// first match: the last row passed decides the title.
struct Tier {
    float above;  // the title applies above this score (below, for the first row)
    const char* title;
    engine::Color color;
    // Set on the first row of each table, so the cash bonus begins as soon as any title is earned.
    bool startsBonus;
};

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
constexpr engine::Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

constexpr Tier kJumpTiers[] = {
    {10.0f, "GOOD JUMP!", kYellow, true},       {20.0f, "AWESOME JUMP!", kGreen, false},
    {50.0f, "AMAZING JUMP!", kRed, false},      {100.0f, "INSANE JUMP!", kMagenta, false},
    {200.0f, "OUTRAGEOUS JUMP!", kCyan, false}, {500.0f, "YOU ARE FLYING!", kGrey, false}};
constexpr Tier kDriftTiers[] = {
    {20.0f, "GOOD DRIFT!", kYellow, true},       {50.0f, "AWESOME DRIFT!", kGreen, false},
    {100.0f, "AMAZING DRIFT!", kRed, false},     {200.0f, "INSANE DRIFT!", kMagenta, false},
    {500.0f, "OUTRAGEOUS DRIFT!", kCyan, false}, {1000.0f, "WOW!!!", kRed, false}};

std::string Metres(float value) {
    return engine::formatNumber(value, "N0") + " m";
}

void SetTitle(engine::UiLabel* label, const char* title, const engine::Color& color) {
    if (label) {
        label->text = title;
        label->color = color;
    }
}

// Without a car object this gives the origin, so a distance measured from it is still a valid
// number.
engine::Vector3 CarPosition() {
    engine::GameObject* car = TheManager::refs.carObject.get();
    return car ? car->transform().position() : engine::Vector3{};
}

template <class T>
void SetTweenEnabled(engine::GameObject* object, bool enabled) {
    if (object) {
        if (auto tween = object->component<T>()) {
            tween->setEnabled(enabled);
        }
    }
}

}  // namespace

void MenuController::Update() {
    Kelvo_CarControllerV3* car = kelvoController.get();
    if (!car) {
        return;
    }
    if (engine::UiLabel* label = speedlabel_Tmp.get()) {
        label->text = engine::formatNumber(car->speed * mileMultiplier, "F0");
    }
    if (engine::UiLabel* label = gearLabel_Tmp.get()) {
        // Gears count from 0 inside the controller and from 1 on the display; a direction other
        // than 1 shows as reverse.
        label->text = car->direction == 1 ? std::to_string(car->currentGear + 1) : "R";
    }

    const engine::Vector3 position = CarPosition();
    const CarCollision* ground = TheManager::refs.carCollision.get();
    // Without a collision component the car counts as grounded, so no jump can start and a running
    // one ends.
    const bool grounded = !ground || ground->grounded;
    if (ground && !ground->grounded && ground->firstTimeGrounded && !ground->touched &&
        !resetingCar && !driftActivated && !restartingCar) {
        // The jump is measured anew each frame as the straight line from the take-off point,
        // height included: an offset of (3, 0, 4) scores 5. Nothing accumulates, so the score can
        // also fall.
        jumpScore = (position - jumpedPoint).magnitude();
        JumpedScore();
        jumpActivated = true;
        scoreType = "jump";
        // The popup opens only if it is not showing yet, because StartedScore sets up its scaling
        // again on every call.
        if (jumpScore > 5.0f && !(scorePopupParent && scorePopupParent->activeSelf())) {
            StartedScore();
        }
    }
    if (jumpActivated && !driftActivated && grounded) {
        FinishedJumpScore();
        jumpActivated = false;
    }

    if (car->driftingNow && !jumpActivated) {
        if (!driftActivated) {
            // The previous point starts at the current position, so the first frame of a drift
            // adds nothing.
            driftActivated = true;
            prevDriftPoint = position;
        }
        // Adds the distance moved since the last drifting frame: 0.5 m with a multiplier of 2 adds
        // 1. If the car stops drifting and resumes before the drift is finalized, the straight
        // distance across the gap is added in one step.
        scoreToShow += (position - prevDriftPoint).magnitude() * driftMultiplier;
        prevDriftPoint = position;
        if (driftEventMode && wrongWay) {
            scoreToShow = 0.0f;
        } else if (scoreToShow > 3.0f && !(scorePopupParent && scorePopupParent->activeSelf())) {
            StartedScore();
            scoreType = "drift";
        }
        DriftingScore();
    }
    // Starts a coroutine on every frame between the end of sliding and the end of the drift. The
    // first to find the drift still over closes it and clears driftActivated, which makes the
    // later ones do nothing.
    if (!car->driftingNow && driftActivated) {
        StartRoutine(FinalizeDrifting());
    }

    // After a crash the score is already 0, so collidedDrifting keeps the popup open long enough
    // for the "LOST!" title to be read.
    if (!collidedDrifting && scoreToShow < 2.0f && jumpScore < 3.0f) {
        SetActiveIfAny(scorePopupParent, false);
    }

    if (activateWrongWay) {
        if (engine::GameObject* checkpoint = checkpointCollider.get()) {
            const float d = (checkpoint->transform().position() - position).magnitude();
            distanceFromCheckpoint = d;
            // closestDistance is the nearest the car has come to the checkpoint. With 40 m
            // reached, moving out to 41 m marks a start point, and getting more than 12 m from
            // that point in a straight line raises the warning. Only coming nearer than 40 m
            // clears it.
            if (d < closestDistance) {
                closestDistance = d;
                wrongWay = false;
                wrongWayStarted = false;
                SetActiveIfAny(wrongWayParent, false);
            }
            if (d > closestDistance && !wrongWayStarted) {
                wrongWayStarted = true;
                wrongWayStartedPosition = position;
            }
            if (wrongWayStarted) {
                wrongWayDistance = (position - wrongWayStartedPosition).magnitude();
                if (wrongWayDistance > 12.0f) {
                    FinishedScore();
                    wrongWay = true;
                    SetActiveIfAny(wrongWayParent, true);
                    SetActiveIfAny(scorePopupParent, false);
                }
            }
        }
    }

    if (engine::GameObject* needle = rpmArrowGui.get()) {
        // One degree stands for 160 rpm, so 8000 rpm turns the needle to -50 degrees.
        needle->transform().setLocalEulerAngles({0.0f, 0.0f, -car->engineRPM / 160.0f});
    }

    if (cashBonusActive) {
        engine::GameObject* parent = cashBonusParent.get();
        if (parent && !parent->activeSelf()) {
            engine::GameObject* pivot = bonusCashPivot.get();
            // ExitCashBonus leaves fade and move tweens on this pivot. They are switched off and
            // the pivot is put back at its origin, so a new bonus does not continue the last one's
            // exit.
            SetTweenEnabled<engine::TweenAlpha>(pivot, false);
            SetTweenEnabled<engine::TweenPosition>(pivot, false);
            parent->SetActive(true);
            if (pivot) {
                pivot->transform().setLocalPosition({});
            }
        }
        CashBonusArea();
    }
}

void MenuController::JumpedScore() {
    engine::UiLabel* title = scoreTypeLabel.get();
    if (jumpScore < 10.0f) {
        SetTitle(title, "JUMP", kWhite);
    }
    // A jump of 60 m passes 10, 20 and 50 and ends as "AMAZING JUMP!". The comparison is strict,
    // so exactly 10 m keeps the title already shown.
    for (const Tier& tier : kJumpTiers) {
        if (jumpScore > tier.above) {
            SetTitle(title, tier.title, tier.color);
            if (tier.startsBonus && !cashBonusActive) {
                cashBonusActive = true;
                bonusStartedScore = scoreToShow;
            }
        }
    }
    if (engine::UiLabel* number = scoreLabel.get()) {
        number->text = Metres(jumpScore);
    }
}

void MenuController::DriftingScore() {
    if (engine::UiLabel* number = scoreLabel.get()) {
        // CollidedCar leaves the number red, so each drifting frame sets it back to white.
        number->color = kWhite;
    }
    engine::UiLabel* title = scoreTypeLabel.get();
    if (scoreToShow < 5.0f) {
        SetTitle(title, "DRIFT", kWhite);
        SetActiveIfAny(driftMultiplierLabel, false);
    }
    for (const Tier& tier : kDriftTiers) {
        if (scoreToShow > tier.above) {
            SetTitle(title, tier.title, tier.color);
            if (tier.startsBonus) {
                SetActiveIfAny(driftMultiplierLabel, false);
                // The score at this moment, just over 20 m, becomes the zero point of the bonus.
                // Testing the flag first keeps later frames from moving it.
                if (!cashBonusActive) {
                    cashBonusActive = true;
                    bonusStartedScore = scoreToShow;
                }
            }
        }
    }
    if (engine::UiLabel* number = scoreLabel.get()) {
        number->text = Metres(scoreToShow);
    }
}

void MenuController::StartedScore() {
    engine::GameObject* popup = scorePopupParent.get();
    if (!popup) {
        return;
    }
    // The fade is stopped before the alpha is restored, otherwise it could overwrite the full
    // opacity set below.
    SetTweenEnabled<engine::TweenAlpha>(popup, false);
    if (auto widget = popup->component<engine::UiWidget>()) {
        widget->setAlpha(1.0f);
    }
    if (auto panel = popup->component<engine::UiPanel>()) {
        panel->alpha = 1.0f;
    }
    popup->SetActive(true);
    TheManager::ScaleTweener(*popup);
    const float scale = driftEventMode ? 1.2f : 1.0f;
    popup->transform().setLocalScale({scale, scale, scale});
    if (driftEventMode && wrongWay) {
        popup->SetActive(false);
        scoreToShow = 0.0f;
    }
}

void MenuController::FinishedJumpScore() {
    if (cashBonusActive) {
        // The flag is cleared before the coroutine starts, because ExitCashBonus reads a set flag
        // after its wait as a newer bonus. Resetting jumpScore below does not change the payment,
        // which comes from bonusCashTemp.
        cashBonusActive = false;
        StartRoutine(ExitCashBonus());
    }
    jumpKM += jumpScore / 1000.0f;
    jumpScore = 0.0f;
}

void MenuController::FinishedScore() {
    if (cashBonusActive) {
        cashBonusActive = false;
        StartRoutine(ExitCashBonus());
    }
    if (scoreType == "drift") {
        // The score includes the drift multiplier and any doubling, so this total can exceed the
        // distance really slid: a score of 250 adds 0.25.
        driftKM += scoreToShow / 1000.0f;
        if (driftEventMode) {
            currentDriftPoints += scoreToShow;
            SetDriftExtremeDashboard();
        }
    }
    scoreToShow = 0.0f;
}

engine::Routine MenuController::FinalizeDrifting() {
    co_await engine::WaitForSeconds{1.0f};
    Kelvo_CarControllerV3* car = kelvoController.get();
    // Both conditions are checked again after the wait: a car that is sliding once more keeps its
    // score and carries on the same drift.
    if (car && !car->driftingNow && driftActivated) {
        FinishedScore();
        driftActivated = false;
        if (!TheManager::driftExtremeMode) {
            TheManager::driftMode = false;
            ApplyWheelBehaviour(*car);
        }
    }
}

void MenuController::CashBonusArea() {
    if (scoreType == "drift") {
        // A drift pays one unit per point since the bonus began, a jump three per metre. Halves
        // round to the even number: a start of 20.5 and a score of 63 give 42.5, which becomes 42,
        // while a 12 m jump gives 36.
        bonusCashTemp = engine::math::roundHalfToEvenToInt(scoreToShow - bonusStartedScore);
    } else if (scoreType == "jump") {
        bonusCashTemp = engine::math::roundHalfToEvenToInt(3.0f * jumpScore);
    }
    // A drift lost while its bonus runs zeroes the score below the bonus's start: it pays
    // nothing then, never a debt.
    bonusCashTemp = std::max(bonusCashTemp, 0);
    if (engine::UiLabel* label = bonusCashLabel.get()) {
        label->text = engine::formatNumber(static_cast<std::int64_t>(bonusCashTemp), "N0");
    }
}

engine::Routine MenuController::ExitCashBonus() {
    if (engine::GameObject* pivot = bonusCashPivot.get()) {
        TheManager::PositionTweener(*pivot);
        TheManager::AlphaTweener(*pivot);
    }
    // The bonus has ended: its amount is final now, and a bonus that starts within the second
    // must neither be paid here nor lose its own running amount.
    const int amount = bonusCashTemp;
    co_await engine::WaitForSeconds{1.0f};
    SetActiveIfAny(cashBonusParent, false);
    engine::Prefs& prefs = engine().prefs();
    const std::string& player = TheManager::currentPlayerName;
    // The balance is read after the wait, so cash gained or spent during that second is kept.
    SetPref(prefs, PrefKeys::Cash, GetPref(prefs, PrefKeys::Cash, player) + amount, player);
    if (!cashBonusActive) {
        bonusCashTemp = 0;
    }
    CashUpdate();
}

// Starts a bonus by the same two fields as the title tables, so its drift amount counts from the
// score held on entry.
void MenuController::CashBonusAreaEnter() {
    cashBonusActive = true;
    bonusStartedScore = scoreToShow;
}

void MenuController::CashBonusAreaExit() {
    cashBonusActive = false;
    StartRoutine(ExitCashBonus());
}

void MenuController::DoubleScoreTrigger(engine::Handle<engine::GameObject> trigger) {
    // The bonus's starting score is not doubled, so a running drift bonus grows as well: with a
    // start of 20, going from 50 to 100 raises it from 30 to 80. The trigger is then switched off
    // so that it does not count twice.
    scoreToShow *= 2.0f;
    if (engine::GameObject* effect = doubleScoreEffect.get()) {
        TheManager::AlphaTweener(*effect);
        effect->SetActive(true);
    }
    if (engine::GameObject* t = trigger.get()) {
        t->SetActive(false);
    }
}

void MenuController::CollidedCar() {
    if (engine::AudioSource* source = effectAudioSource.get()) {
        source->playOneShot(smallCrashClip, 0.5f);
    }
    if (engine::UiLabel* title = scoreTypeLabel.get()) {
        title->text = "LOST!";
        title->color = kRed;
    }
    if (engine::UiLabel* number = scoreLabel.get()) {
        number->color = kRed;
    }
    StartRoutine(LostDrift());
}

// The score is dropped without going through FinishedScore, so a lost drift adds nothing to the
// kilometre total.
engine::Routine MenuController::LostDrift() {
    scoreToShow = 0.0f;
    collidedDrifting = true;
    co_await engine::WaitForSeconds{1.0f};
    collidedDrifting = false;
    SetActiveIfAny(scorePopupParent, false);
}

void MenuController::ExtraNos() {
    Kelvo_CarControllerV3* car = kelvoController.get();
    if (!car) {
        return;
    }
    // Returning on a full tank also keeps the clamp below valid, since its upper bound must not be
    // less than 0. A score of 60 offers 30, but a gap of 20 limits the refill to 20.
    const float gap = TheManager::maxNosTank - car->NoS;
    if (gap <= 0.0f) {
        return;
    }
    extraNos = std::clamp(scoreToShow * 0.5f, 0.0f, gap);
    if (engine::UiLabel* label = extraNosLabel.get()) {
        label->text = "+" + engine::formatNumber(extraNos, "N0");
        car->NoS += extraNos;
        label->gameObject().SetActive(true);
        TheManager::AlphaTweener(label->gameObject());
        TheManager::PositionTweener(label->gameObject());
    } else {
        car->NoS += extraNos;
    }
}

void MenuController::DisableExtraNosLabel() {
    if (engine::UiLabel* label = extraNosLabel.get()) {
        label->gameObject().SetActive(false);
    }
}

void MenuController::DisableScorePopup() {
    SetActiveIfAny(scorePopupParent, false);
}

// Adds the straight line from the position at the last call, in kilometres, then moves the
// reference point. A second call without movement therefore adds 0, which lets the pause and exit
// paths both call it.
void MenuController::UpdateDriveKM() {
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        currentCarPosition = car->transform().position();
    }
    driveKM += (currentCarPosition - lastCarPosition).magnitude() / 1000.0f;
    lastCarPosition = currentCarPosition;
}

// Each total is written as the value at the start plus this drive's share, not added to what is
// stored, so saving repeatedly is harmless: 120 at the start and 3.5 driven store 123.5 every
// time.
void MenuController::SaveCurrentValues() {
    engine::Prefs& prefs = engine().prefs();
    const std::string& id = TheManager::currentCarID;
    SetPref(prefs, PrefKeys::DriveKM, startedDriveKM + driveKM, TheManager::currentPlayerName);
    SetPref(prefs, PrefKeys::TotalDrive, startedCarDriveKM + driveKM, id);
    SetPref(prefs, PrefKeys::TotalDrift, startedDriftKM + driftKM, id);
    SetPref(prefs, PrefKeys::TotalJump, startedJumpKM + jumpKM, id);
}

void MenuController::SaveGame() {
    engine::Prefs& prefs = engine().prefs();
    // The fraction is cut off, not rounded, so 1234.9 competes as 1234; a stored best is replaced
    // only by a higher one.
    const int best = static_cast<int>(totalDriftScore);
    for (const std::string& key : {PrefKeys::MapBestScore(TheManager::currentMapID),
                                   PrefKeys::CarBestScore(TheManager::currentCarID)}) {
        if (prefs.getInt(key) < best) {
            prefs.setInt(key, best);
        }
    }
    for (const std::string& key : {PrefKeys::MapTotalDrift(TheManager::currentMapID),
                                   PrefKeys::CarTotalDrift(TheManager::currentCarID)}) {
        // Unlike SaveCurrentValues, this adds to the stored total, so each call counts the whole
        // driftKM again and it belongs at the end of a drive.
        prefs.setFloat(key, prefs.getFloat(key) + driftKM);
    }
    // A drift score of 5000 and 200 collected cash give 50 + 20 = 70 level points.
    TheManager::AddLevelPoints(totalDriftScore / 100.0f + totalCollectedCash / 10.0f);
}
