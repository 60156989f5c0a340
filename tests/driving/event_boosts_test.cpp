/*
 * Checks the speed cameras, the boosts bought with diamonds, the market overlay, and that the
 * menu's operations can be called by name. Camera tests build a camera with Camera and drive past
 * it with Pass, which sets the speed and hands the trigger straight to the car's dispatcher. A
 * capture stops time, pays its rewards and swaps the camera for a copy that has to be armed before
 * it can capture again. Boost tests spend diamonds, and with none left they expect the market to
 * open and time to stop. Each scenario gets its own EventScene, but the market and speed unit are
 * set through TheManager's statics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driving/events/event_icons.h"
#include "engine/core/registry.h"
#include "tests/driving/event_scene.h"

namespace driving_test {
namespace {

constexpr float kMile = 0.621371f;

// An unset handle gives a text that no case expects, so a missing label fails the comparison
// instead of being dereferenced.
std::string Text(const engine::Handle<engine::Text>& t) {
    return t ? t->text : "<none>";
}

// A speed camera under the events root, as the level content places them.
engine::physics::BoxCollider& Camera(EventScene& s) {
    // The tests find the replacement under eventsParent by this name, so name and parent have to
    // stay as they are.
    engine::GameObject& camera = s.Child("SpeedCamera_1", &*s.manager().eventsParent);
    camera.setTag("speedCamera");
    camera.transform().setPosition({0.0f, 0.0f, 150.0f});
    auto& box = camera.AddComponent<engine::physics::BoxCollider>();
    box.isTrigger = true;
    auto& event = camera.AddComponent<EventProperties>();
    event.eventType = "SpeedCamera";
    event.eventNo = "1";
    event.eventName = "SpeedCamera";
    event.cashReward = 500;
    event.cupReward = 2;
    // In km/h, whatever unit the player has chosen; the menu converts it for display.
    camera.AddComponent<SpeedCameraKeeper>().requiredSpeed = 120.0f;
    s.Child("Icon", &camera).AddComponent<EventIconRotator>();
    return box;
}

void Pass(EventScene& s, engine::physics::BoxCollider& camera, float kmh) {
    // The dispatcher reads the speed during the call, so it has to be set first. The car is not
    // moved and no physics step runs: an enter is simply this call.
    s.controller().speed = kmh;
    s.dispatcher().OnTriggerEnter(camera);
}

// Captured speeds are rounded up and too-slow ones down, so the display never contradicts the
// result. 121.2 shows 122, and in miles 75.31 shows 76; 119.6 shows 119, and in miles 74.32 shows
// 74. The requirement of 120 km/h is 74.56 mph and shows 75. At 29 km/h the car is too slow even
// for the too-slow panel.
TEST(SpeedCameraPass, CapturesTooSlowOrNothingByTheSpeedInTheChosenUnit) {
    const struct {
        float kmh;
        float mile;
        bool captured;
        bool tooSlow;
        const char* shown;     // captured speed, or the too-slow captured speed
        const char* required;  // too-slow required speed
    } cases[] = {
        {121.2f, 1.0f, true, false, "122", ""}, {119.6f, 1.0f, false, true, "119", "120"},
        {121.2f, kMile, true, false, "76", ""}, {119.6f, kMile, false, true, "74", "75"},
        {29.0f, 1.0f, false, false, "", ""},
    };
    for (const auto& c : cases) {
        EventScene s;
        SetPref(s.prefs(), PrefKeys::CurrentCarPointMultiplier, 1.0f, "010");
        MenuController& m = s.menu();
        m.mileMultiplier = c.mile;
        engine::physics::BoxCollider& camera = Camera(s);
        // A handle, because a capture destroys the camera: after the next frame `camera` may
        // dangle, while the handle turns false.
        engine::Handle<engine::GameObject> starter = engine::handleOf(camera.gameObject());
        Pass(s, camera, c.kmh);
        const std::string where = std::to_string(c.kmh) + " x" + std::to_string(c.mile);
        EXPECT_EQ(m.speedCapturedParent->activeSelf(), c.captured) << where;
        EXPECT_EQ(m.tooSlowParent->activeSelf(), c.tooSlow) << where;
        EXPECT_EQ(s.timeScale(), c.captured ? 0.0f : 1.0f) << where;
        // The time scale is already 0 after a capture, but the frame still runs, fills the labels
        // and carries out the destruction and replacement.
        s.frames(1);
        if (c.captured) {
            EXPECT_EQ(Text(m.speedCapturedSpeedLabel), c.shown) << where;
            EXPECT_EQ(Text(m.speedCamCapturedCashLabel), "500");
            EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 1);
            EXPECT_EQ(s.Pref(PrefKeys::LevelPoint), 70);
            EXPECT_FALSE(starter) << "the captured camera is destroyed";
            EXPECT_NE(s.manager().eventsParent->transform().findChild("SpeedCamera_1"), nullptr)
                << "and replaced by its starter template";
            // Closing the panel has to undo all that the capture changed: time runs again, the
            // camera pivot returns to its origin and the field of view to its default.
            m.DisableCapturedSpeed();
            EXPECT_EQ(s.timeScale(), 1.0f);
            EXPECT_EQ(s.camera().transform().findChild("Pivot")->localPosition(),
                      engine::Vector3{});
            EXPECT_EQ(s.camera().TPSMaximumFOV, MenuController::defMaxFOV);
        } else {
            EXPECT_TRUE(starter);
            EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 0);
        }
        if (c.tooSlow) {
            EXPECT_EQ(m.tooSlowCapturedSpeedLabel->text, c.shown) << where;
            EXPECT_EQ(m.tooSlowRequiredSpeedLabel->text, c.required) << where;
            // Still armed: a faster pass captures.
            Pass(s, camera, 130.0f);
            // The camera was not captured, so the reference is still valid here, and the win count
            // rises from 0 to 1.
            EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 1) << where;
        }
    }
}

TEST(SpeedCameraPass, AReplacementDoesNotCaptureTheCarThatWasInsideWhenItAppeared) {
    EventScene s;
    MenuController& m = s.menu();
    // The first capture, whose frame puts the replacement in place while the car counts as still
    // inside.
    Pass(s, Camera(s), 130.0f);
    s.frames(1);
    engine::Transform* copy = s.manager().eventsParent->transform().findChild("SpeedCamera_1");
    ASSERT_NE(copy, nullptr);
    auto& replacement = *copy->gameObject().component<engine::physics::BoxCollider>();
    // Time has to run again first; otherwise the frames below would pass no game time and prove
    // little about arming.
    m.DisableCapturedSpeed();
    // The car is still inside at the same speed: the copy's enter at the next step.
    Pass(s, replacement, 130.0f);
    // Having seen the car enter, the copy stays unarmed however long the car remains: ten frames
    // and a second enter still leave one win. Without this rule a car standing in the trigger
    // would be rewarded again and again.
    s.frames(10);
    Pass(s, replacement, 130.0f);
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 1);
    EXPECT_EQ(s.timeScale(), 1.0f);
    // Once out, an ordinary later pass captures as before.
    s.dispatcher().OnTriggerExit(replacement);
    Pass(s, replacement, 130.0f);
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 2);
}

// The counterpart to the test above: no enter reaches the copy, so after a few running frames it
// arms without waiting for an exit that would never come.
TEST(SpeedCameraPass, AReplacementAppearingAwayFromTheCarArmsItself) {
    EventScene s;
    Pass(s, Camera(s), 130.0f);
    s.frames(1);
    engine::Transform* copy = s.manager().eventsParent->transform().findChild("SpeedCamera_1");
    ASSERT_NE(copy, nullptr);
    auto keeper = copy->gameObject().component<SpeedCameraKeeper>();
    // Not armed while the capture still holds time at 0.
    EXPECT_FALSE(keeper->armed);
    s.menu().DisableCapturedSpeed();
    s.frames(5);
    EXPECT_TRUE(keeper->armed);
}

TEST(EventBoosts, ExtraTimeTakesADiamondAndScalesWithTheLevel) {
    const struct {
        int level;
        float added;
        const char* text;
    } cases[] = {{1, 5.0f, "EXTRA TIME:  +5 SECONDS!"}, {4, 20.0f, "EXTRA TIME:  +20 SECONDS!"}};
    // Each level is worth 5 s, so level 4 adds 4 x 5 = 20.
    for (const auto& c : cases) {
        EventScene s;
        SetPref(s.prefs(), PrefKeys::Diamond, 1);
        MenuController& m = s.menu();
        m.eventLevelNoZero = c.level;
        s.StartAndRelease(s.Starter("TimeTrial", "1", 60.0f));
        // Read straight before the call, with no frame between, so the countdown cannot blur the
        // difference.
        const float before = m.timerClass->time;
        m.ExtraTime();
        EXPECT_EQ(s.Pref(PrefKeys::Diamond), 0);
        EXPECT_NEAR(m.timerClass->time, before + c.added, 1e-4f);
        EXPECT_EQ(m.extraTimeLabel->text, c.text);
        // No diamond left: nothing taken, nothing added; the market opens instead.
        m.ExtraTime();
        EXPECT_EQ(s.Pref(PrefKeys::Diamond), 0);
        EXPECT_NEAR(m.timerClass->time, before + c.added, 1e-4f);
        ASSERT_TRUE(TheManager::refs.marketParent);
        EXPECT_TRUE(TheManager::refs.marketParent->activeSelf());
        EXPECT_EQ(s.timeScale(), 0.0f);
    }
}

// The market overlay stands in for the garage's: it is already made and kept.
engine::GameObject& FakeMarket(EventScene& s) {
    engine::GameObject& market = s.engine().createObject("MarketParent");
    // Starts hidden, so that finding it active later proves that the menu opened it. It has to be
    // registered before the call that opens the market.
    market.SetActive(false);
    TheManager::refs.marketParent = engine::handleOf(market);
    return market;
}

TEST(EventBoosts, BoostsWithoutDiamondsOpenTheMarketInstead) {
    EventScene s;
    SetPref(s.prefs(), PrefKeys::Diamond, 0);
    engine::GameObject& market = FakeMarket(s);
    MenuController& m = s.menu();
    EventProperties& event = s.Starter("DriftExtreme", "1", 60.0f);
    event.requiredPointsToComplete = 500;
    s.StartAndRelease(event);
    m.DoubleDrift();
    // The multiplier stays at 1: opening the market must not also grant the boost.
    EXPECT_EQ(m.driftMultiplier, 1.0f);
    EXPECT_EQ(s.Pref(PrefKeys::Diamond), 0);
    EXPECT_TRUE(market.activeSelf());
    EXPECT_EQ(s.timeScale(), 0.0f);
    EXPECT_FALSE(s.controller().enabled());
}

TEST(EventMarket, ClosingReturnsToTheStateItFound) {
    enum class From { Driving, Bet, Pause };
    for (const From from : {From::Driving, From::Bet, From::Pause}) {
        EventScene s;
        engine::GameObject& market = FakeMarket(s);
        MenuController& m = s.menu();
        m.eventProperties = engine::handleOf(s.Starter("TimeTrial", "1", 60.0f));
        // The bet state is reached through the menu's own calls, while the pause state below is
        // set by hand, with flag, time scale, car controller and panel together.
        if (from == From::Bet) {
            m.ActivateEventTriggerParent();
            m.ActivateAcceptBetParent();
        }
        if (from == From::Pause) {
            m.paused = true;
            s.engine().time().setTimeScale(0.0f);
            s.controller().setEnabled(false);
            m.pauseParent->SetActive(true);
        }
        m.OpenMarket();
        EXPECT_TRUE(market.activeSelf());
        EXPECT_EQ(s.timeScale(), 0.0f);
        // The pause panel gives way to the overlay, also when the market was opened from the pause
        // menu.
        EXPECT_FALSE(m.pauseParent->activeSelf());
        // The overlay's close button calls the controller by name.
        m.gameObject().SendMessage("CloseMarket");
        EXPECT_FALSE(market.activeSelf());
        // A scoped enum cannot be streamed into a failure message, so the case is printed as a
        // number.
        const int f = static_cast<int>(from);
        // Only a market opened while driving lets time and the car go again. From the bet or the
        // pause menu the game stays stopped and the panel that was open comes back.
        EXPECT_EQ(s.timeScale(), from == From::Driving ? 1.0f : 0.0f) << f;
        EXPECT_EQ(s.controller().enabled(), from == From::Driving) << f;
        EXPECT_EQ(m.eventTriggerParent->activeSelf(), from == From::Bet) << f;
        EXPECT_EQ(m.pauseParent->activeSelf(), from == From::Pause) << f;
        EXPECT_EQ(m.gamePlayParent->activeSelf(), from == From::Driving) << f;
    }
}

TEST(EventOperations, EveryOperationIsCallableByName) {
    EventScene s;
    const engine::ComponentType* type = s.engine().registry().find("MenuController");
    ASSERT_NE(type, nullptr);
    // An operation may be registered as a plain method or as a routine, and either kind will do.
    auto has = [&](const std::string& name) {
        return std::any_of(type->methods.begin(), type->methods.end(),
                           [&](const auto& m) { return m.name == name; }) ||
               std::any_of(type->routines.begin(), type->routines.end(),
                           [&](const auto& r) { return r.name == name; });
    };
    // Callers that use a string are not checked by the compiler: a method that is renamed or left
    // unregistered still builds, and the call then finds nothing. A new operation that is called
    // by name belongs in this list.
    for (const char* name : {"StartEvent",
                             "RetryButton",
                             "LeaveButton",
                             "FinishedContinue",
                             "MoveCheckpointCollider",
                             "FinishedEvent",
                             "FailedEvent",
                             "CancelEvent",
                             "SetActiveAllButtons",
                             "NextLeague",
                             "DisableFaderPanel",
                             "DisableFreeModeParent",
                             "CountDownChallenge",
                             "FinishedGameCoroutine",
                             "FinishedContinueCo",
                             "LeaveChallenge",
                             "StartTimeTrial",
                             "StartParkour",
                             "StartStreetShow",
                             "StartDriftExtreme",
                             "StreetShowPointUp",
                             "StreetShowPointDown",
                             "SetStreetShowSliderValue",
                             "SmashPointsCoroutine",
                             "SetDriftExtremeDashboard",
                             "ReturnParkour",
                             "FalledFromParkour",
                             "ActivateReturnParkourAdvisor",
                             "DisableReturnParkourAdvisor",
                             "EnterNoGravityZone",
                             "ExitNoGravityZone",
                             "GravityEffect",
                             "DisableGravityEffect",
                             "ActivateEventTriggerParent",
                             "CancelEventTrigger",
                             "ActivateAcceptBetParent",
                             "DisableAcceptBetParent",
                             "SpeedCamera",
                             "DisableCapturedSpeed",
                             "DisableFlash",
                             "DisableTooSlow",
                             "EventInfo",
                             "ExtraTime",
                             "ExtraTimeSmash",
                             "NextParkourCheckpoint",
                             "DoubleDrift",
                             "DoubleDriftPoints",
                             "DisableExtraTimeParent",
                             "OpenMarket",
                             "CloseMarket",
                             "CloseMarketAsk",
                             "CheckForNextLeague",
                             "DisableNextLeagueParent",
                             "ReduceLoseText",
                             "EnableCarSounds",
                             "UpdateTopBar",
                             "CashUpdate",
                             "FreezeFrame",
                             "DisableBlur",
                             "PlayGame"}) {
        EXPECT_TRUE(has(name)) << name;
    }
}

TEST(SpeedCameraInfo, InfoPanelShowsTheRequiredSpeedInThePlayersUnit) {
    EventScene s;
    // The info panel takes its unit from TheManager's statics, not from the menu's own
    // mileMultiplier as set in the capture test.
    TheManager::mileMultiplier = kMile;
    TheManager::currentSpeedUnit = "MPH";
    MenuController& m = s.menu();
    m.fastEventInfoParent = s.Panel("FastInfo");
    m.fastEventPurposeLabel = s.Widget<engine::UiLabel>("Purpose");
    m.fastEventCashLabel = s.Widget<engine::UiLabel>("InfoCash");
    engine::GameObject& camera = Camera(s).gameObject();
    m.EventInfo(engine::handleOf(camera));
    EXPECT_TRUE(m.fastEventInfoParent->activeSelf());
    // 120 x 0.621371 = 74.56, shown as 75, the same figure that the too-slow panel gives.
    EXPECT_EQ(m.fastEventPurposeLabel->text, "75 MPH");
    EXPECT_EQ(m.fastEventCashLabel->text, "500");
}

}  // namespace
}  // namespace driving_test

namespace driving_test {
namespace {

TEST(SpeedCameraPass, StoredLoweringStepsReduceTheRequiredSpeedAtStart) {
    for (const int steps : {0, 2}) {
        EventScene s;
        // Stored before the camera exists, because the keeper reads the steps when it starts, in
        // the first frame.
        s.prefs().setInt(PrefKeys::SpeedCameraLowerSpeed("", 0, 1), steps);
        engine::physics::BoxCollider& camera = Camera(s);
        s.frames(1);
        // Each step takes off 10 km/h: two steps give 120 - 20 = 100, and none leaves 120.
        EXPECT_EQ(camera.gameObject().component<SpeedCameraKeeper>()->requiredSpeed,
                  120.0f - 10.0f * static_cast<float>(steps));
    }
}

}  // namespace
}  // namespace driving_test
