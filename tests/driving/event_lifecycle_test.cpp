/*
 * Follows an event through its life: offer, bet, loading, count-down, checkpoints, then win,
 * failure, retry or leaving, mostly with a time trial as the example. The tests step the engine
 * frame by frame and look just before and just after the moment when something should change. Game
 * time and real time are kept apart, because the bet and the retry set the time scale to 0 while
 * their screens run on the real clock. Handles taken before a step show afterwards whether the
 * object was destroyed. The last tests cover the clamping of the event level and its effect on the
 * extra time.
 */
#include <gtest/gtest.h>

#include <string>

#include "driving/events/checkpoints.h"
#include "engine/core/resources.h"
#include "tests/driving/event_scene.h"

namespace driving_test {
namespace {

std::string Text(const engine::Handle<engine::Text>& t) {
    return t ? t->text : "<none>";
}
std::string Label(const engine::Handle<engine::UiLabel>& l) {
    return l ? l->text : "<none>";
}
// False stands for hidden, never set and destroyed alike. Only the object's own switch is read, so
// a hidden parent makes no difference.
bool Shown(const engine::Handle<engine::GameObject>& o) {
    return o && o->activeSelf();
}

TEST(EventTimer, LabelShowsMinutesSecondsAndHundredths) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{75.5f, "01:15:50"},
                 {59.996f, "00:59:99"},
                 {60.0f, "01:00:00"},
                 {0.0f, "00:00:00"},
                 {2.0f, "00:02:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatEventTime(c.seconds), c.text) << c.seconds;
    }
}

TEST(EventStart, OfferBetAndStartOfATimeTrial) {
    EventScene s;
    SetPref(s.prefs(), PrefKeys::Cash, 10000);
    EventProperties& event = s.Starter("TimeTrial", "1", 60.0f);
    MenuController& m = s.menu();
    // The steps are called one by one here, as StartThrough would run past the states to be
    // checked between them.
    m.eventProperties = engine::handleOf(event);
    m.ActivateEventTriggerParent();
    EXPECT_EQ(Text(m.eventTitleLabel), "TIME TRIAL");
    EXPECT_EQ(Text(m.acceptWinCashLabel), "1,500");
    // The offer leaves the game running. Only the bet panel stops time and switches the car
    // controller off.
    EXPECT_EQ(s.timeScale(), 1.0f);

    m.ActivateAcceptBetParent();
    EXPECT_EQ(s.timeScale(), 0.0f);
    EXPECT_TRUE(m.eventMenu);
    EXPECT_TRUE(m.acceptButton->isEnabled());
    EXPECT_EQ(Label(m.rewardedVideoBetLabel), "ONCE PER GAME DAY OFFER");
    EXPECT_EQ(Label(m.acceptBetTipLabel), "BIGGER RISKS MEANS BIGGER REWARDS!");
    EXPECT_EQ(Label(m.acceptLoseCashLabel), "500");
    EXPECT_FALSE(s.controller().enabled());

    m.StartEvent();
    // A loss is booked as soon as the event starts and is taken back by a win, so a run that is
    // given up needs no booking of its own.
    EXPECT_EQ(s.Pref(PrefKeys::TotalLose), 1);
    EXPECT_EQ(Label(m.currentDashboardTitleLabel), "TIME TRIAL");
    EXPECT_FALSE(m.eventMenu);
    // The loading second must be real time, since the bet has set the time scale to 0 and no game
    // time passes until it is over.
    s.realSeconds(1.0f);
    EXPECT_EQ(s.timeScale(), 1.0f);
    ASSERT_TRUE(m.timeTrialParent);
    EXPECT_EQ(m.timeTrialParent->name(), "TT1");
    EXPECT_EQ(m.checkpoints.size(), 3u);
    EXPECT_EQ(Label(m.timeTrialTimerLabel), "01:00:00");
    EXPECT_NEAR(s.car().transform().position().z, -100.0f, 0.01f);
    EXPECT_FALSE(s.controller().canControl);
    EXPECT_TRUE(s.controller().enabled());

    // The count-down in game time from the start of the kind's set-up.
    const struct {
        float at;
        const char* text;
        const char* clip;
    } steps[] = {{0.5f, "3", "Audios/Three"},
                 {1.5f, "2", "Audios/Two"},
                 {2.5f, "1", "Audios/One"},
                 {3.5f, "GO!", "Audios/Go"}};
    float elapsed = 0.0f;
    for (const auto& step : steps) {
        // The wait ends one frame before the change and the single frame after it must bring it.
        // For the first step that is 0.48 s, or 24 frames, and then frame 25 at 0.5 s. Later steps
        // wait 49 frames and then one.
        s.seconds(step.at - elapsed - 0.02f);
        EXPECT_NE(Text(m.starterWaitLabel), step.text) << "before " << step.at;
        EXPECT_FALSE(s.controller().canControl);
        s.frames(1);
        elapsed = step.at;
        EXPECT_EQ(Text(m.starterWaitLabel), step.text) << step.at;
        EXPECT_EQ(s.clips().back(), s.engine().resources().load<engine::AudioClip>(step.clip));
    }
    // Control comes back together with "GO!", and the event's timer starts then too, so it has
    // lost no more than about a frame of its 60 seconds.
    EXPECT_TRUE(s.controller().canControl);
    ASSERT_TRUE(m.timerClass);
    EXPECT_NEAR(m.timerClass->time, 60.0f, 0.03f);
    EXPECT_EQ(Text(m.extraTimeTrialDiamondLabel), "1");
    EXPECT_TRUE(Shown(m.extraTimeTrialButton));
}

TEST(EventStart, BetPanelGatesAcceptOnTheSavedCash) {
    const struct {
        int cash;
        bool accept;
        const char* video;
        const char* tip;
    } cases[] = {
        {400, false, "SPECIAL OFFER", "WATCH A VIDEO TO JOIN THE CHALLENGE!"},
        {500, true, "ONCE PER GAME DAY OFFER", "BIGGER RISKS MEANS BIGGER REWARDS!"},
    };
    for (const auto& c : cases) {
        EventScene s;
        SetPref(s.prefs(), PrefKeys::Cash, c.cash);
        MenuController& m = s.menu();
        m.eventProperties = engine::handleOf(s.Starter("TimeTrial", "1", 60.0f));
        m.ActivateAcceptBetParent();
        EXPECT_EQ(m.acceptButton->isEnabled(), c.accept) << c.cash;
        EXPECT_EQ(Label(m.rewardedVideoBetLabel), c.video) << c.cash;
        EXPECT_EQ(Label(m.acceptBetTipLabel), c.tip) << c.cash;
        EXPECT_EQ(m.rewardedVideoButtonBet->gameObject().activeSelf(), !c.accept) << c.cash;
    }
}

TEST(EventStart, CancellingTheBetResumesDriving) {
    EventScene s;
    MenuController& m = s.menu();
    m.eventProperties = engine::handleOf(s.Starter("TimeTrial", "1", 60.0f));
    m.ActivateEventTriggerParent();
    m.ActivateAcceptBetParent();
    m.DisableAcceptBetParent();
    EXPECT_EQ(s.timeScale(), 1.0f);
    EXPECT_FALSE(m.eventMenu);
    EXPECT_TRUE(s.controller().enabled());
    EXPECT_FALSE(Shown(m.eventTriggerParent));
    EXPECT_TRUE(Shown(m.gamePlayParent));
}

TEST(EventCheckpoints, LapTimeTrialTintsCountsLapsAndWinsAtTheEndOfTheLastLap) {
    EventScene s;
    SetPref(s.prefs(), PrefKeys::Cash, 10000);
    MenuController& m = s.menu();
    s.StartAndRelease(s.Starter("TimeTrial", "1", 120.0f, 2));
    auto tint = [&] { return m.cr->mainSprite->color; };
    EXPECT_EQ(tint(), (engine::Color{0.0f, 1.0f, 1.0f, 0.2f}));
    m.MoveCheckpointCollider();
    EXPECT_EQ(Label(m.completedCheckpointLabel), "1");
    m.MoveCheckpointCollider();
    // Two moves make the third and last checkpoint the next one, and that is marked in red. The
    // first checkpoint of a new lap gets the cyan tint again.
    EXPECT_EQ(tint(), (engine::Color{1.0f, 0.0f, 0.0f, 0.1f}));
    EXPECT_EQ(Label(m.completedCheckpointLabel), "2");
    // The third move ends the first of two laps: the index goes back to 0 and the collider returns
    // to the first checkpoint, with no win yet.
    m.MoveCheckpointCollider();
    EXPECT_EQ(Label(m.currentLapLabel), "1");
    EXPECT_EQ(m.currentCheckpointNumber, 0);
    EXPECT_EQ(tint(), (engine::Color{0.0f, 1.0f, 1.0f, 0.2f}));
    EXPECT_EQ(m.checkpointCollider->transform().position(),
              m.checkpoints[0]->transform().position());
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 0);
    // Three more moves make six, two laps of three checkpoints, and the win comes with the sixth.
    m.MoveCheckpointCollider();
    m.MoveCheckpointCollider();
    m.MoveCheckpointCollider();
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 1);
    // The loss booked at the start is gone again after the win.
    EXPECT_EQ(s.Pref(PrefKeys::TotalLose), 0);
    EXPECT_EQ(s.Pref(PrefKeys::Cash), 11500);
    EXPECT_FALSE(m.timerObject->activeSelf());
    EXPECT_FALSE(m.checkpointCollider->activeSelf());
}

// The finish screen on the real-time clock from the win, with and without a prize.
TEST(EventFinish, ScreenScheduleCountsThePrizeUpAndShowsContinue) {
    for (const int winCash : {1500, 0}) {
        EventScene s;
        SetPref(s.prefs(), PrefKeys::Cash, 10000);
        MenuController& m = s.menu();
        EventProperties& event = s.Starter("TimeTrial", "1", 60.0f, 0, winCash);
        engine::GameObject& starter = event.transform().parent()->gameObject();
        // The handle is needed because the starter is destroyed after the win, when the plain
        // reference can no longer be used.
        engine::Handle<engine::GameObject> starterHandle = engine::handleOf(starter);
        s.StartAndRelease(event);
        m.MoveCheckpointCollider();
        m.MoveCheckpointCollider();
        m.MoveCheckpointCollider();
        // The prize is saved at the moment of the win. The screen only counts up to it later, so
        // closing the game in between loses nothing.
        EXPECT_EQ(s.Pref(PrefKeys::Cash), 10000 + winCash);
        s.frames(1);
        EXPECT_FALSE(starterHandle) << "the entered starter is destroyed";
        // The stored starter template takes its place under the events root.
        engine::Transform* replacement = m.gpm->eventsParent->transform().findChild("TimeTrial_1");
        ASSERT_NE(replacement, nullptr);

        if (winCash != 0) {
            // Checked at 3.18, 4.38, 5.38 and 6.40 seconds after the win, give or take the frame
            // run above: first the old cash, then a prize of 0, then a number on its way, then the
            // full 1,500 with the continue button.
            s.realSeconds(3.2f - 0.02f);
            EXPECT_EQ(Text(m.cashLabel), "10,000");
            EXPECT_EQ(Text(m.diamondLabel), "0");
            s.realSeconds(1.2f);
            EXPECT_EQ(Text(m.finishedCashLabel), "0");
            s.realSeconds(1.0f);
            EXPECT_NE(Text(m.finishedCashLabel), "0") << "counting";
            EXPECT_FALSE(Shown(m.continueButtonWidgetObject));
            s.realSeconds(1.0f);
            s.frames(1);  // the count-up's last frame
            EXPECT_EQ(Text(m.finishedCashLabel), "1,500");
            EXPECT_EQ(Text(m.cashLabel), "11,500");
            EXPECT_TRUE(Shown(m.continueButtonWidgetObject));
        } else {
            // With no prize there is nothing to count, so the button comes at 4.4 seconds and not
            // after the two seconds of counting.
            s.realSeconds(4.4f - 0.1f);
            EXPECT_FALSE(Shown(m.continueButtonWidgetObject));
            s.realSeconds(0.1f);
            EXPECT_TRUE(Shown(m.continueButtonWidgetObject));
            EXPECT_EQ(Text(m.finishedCashLabel), "0");
        }
        // Far past the timer's end: no failure on a won event.
        s.realSeconds(60.0f);
        EXPECT_FALSE(Shown(m.eventFailedParent));

        // The course is remembered before the continue, which destroys it.
        engine::Handle<engine::GameObject> course = m.timeTrialParent;
        m.FinishedContinue();
        s.realSeconds(0.3f);
        EXPECT_EQ(s.timeScale(), 1.0f);
        EXPECT_FALSE(course);
        EXPECT_TRUE(TheManager::refs.currentEventParent->activeSelf());
        EXPECT_TRUE(Shown(m.gamePlayParent));
        EXPECT_EQ(s.controller().handbrakeInput, 0.0f);
    }
}

TEST(EventFinish, TimeRunningOutFailsOnceAndShowsRetryAndLeave) {
    EventScene s;
    SetPref(s.prefs(), PrefKeys::Cash, 10000);
    MenuController& m = s.menu();
    s.StartAndRelease(s.Starter("TimeTrial", "1", 2.0f));
    s.seconds(2.0f);
    s.frames(1);  // the sum of the frame steps may stop a hair above zero
    EXPECT_EQ(Label(m.timeTrialTimerLabel), "00:00:00");
    EXPECT_FALSE(m.timerObject->activeSelf());
    // The buttons are due between 3.0 and 3.12 real seconds after the failure, and both sides of
    // that are checked.
    s.realSeconds(3.0f);
    EXPECT_FALSE(Shown(m.finalButtonsParent));
    s.realSeconds(0.12f);
    EXPECT_TRUE(Shown(m.finalButtonsParent));
    EXPECT_TRUE(Shown(m.eventFailedParent));
    // A second failure would show the buttons again.
    m.finalButtonsParent->SetActive(false);
    s.realSeconds(5.0f);
    EXPECT_FALSE(Shown(m.finalButtonsParent));
    EXPECT_EQ(s.Pref(PrefKeys::Cash), 10000);
    EXPECT_EQ(s.Pref(PrefKeys::TotalLose), 1);
    // The last checkpoint after the time ran out changes nothing.
    m.currentCheckpointNumber = 2;
    m.MoveCheckpointCollider();
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 0);
}

TEST(EventFinish, RetryRebuildsTheCourseButKeepsAParkourCourse) {
    for (const std::string kind : {"TimeTrial", "Parkour"}) {
        EventScene s;
        MenuController& m = s.menu();
        s.StartAndRelease(s.Starter(kind, "1", 5.0f));
        // The slot is a reference to the menu's own field and shows whatever the retry puts there,
        // while first is a copy that stays with the old course.
        engine::Handle<engine::GameObject>& slot =
            kind == "Parkour" ? m.parkourParent : m.timeTrialParent;
        engine::Handle<engine::GameObject> first = slot;
        // The shift gives the retry something to undo: a parkour course that is kept has to be put
        // back to x = 0.
        first->transform().setPosition({3.0f, 0.0f, 0.0f});
        m.RetryButton();
        EXPECT_EQ(s.timeScale(), 0.0f);
        s.realSeconds(1.0f);
        EXPECT_EQ(s.timeScale(), 1.0f);
        // The retry counts as a new attempt and books its own loss, so there are two.
        EXPECT_EQ(s.Pref(PrefKeys::TotalLose), 2);
        if (kind == "Parkour") {
            EXPECT_TRUE(slot == first);
            EXPECT_NEAR(slot->transform().position().x, 0.0f, 1e-4f);
        } else {
            // The old course goes away with the frame, so one more is run before looking.
            s.frames(1);
            EXPECT_FALSE(first) << "the first course is destroyed";
            EXPECT_TRUE(slot);
        }
    }
}

TEST(EventLeave, LeavingRestoresFreeRoam) {
    EventScene s;
    MenuController& m = s.menu();
    s.StartAndRelease(s.Starter("TimeTrial", "1", 60.0f));
    engine::Handle<engine::GameObject> course = m.timeTrialParent;
    engine::Handle<engine::GameObject> timer = m.timerObject;
    // The start itself makes such calls, so the count is taken here and leaving must add exactly
    // one.
    const int unloads = s.engine().resources().unloadUnusedCalls();
    EXPECT_GE(unloads, 1) << "the start frees what nothing holds";
    m.LeaveButton();
    s.realSeconds(0.3f);
    EXPECT_EQ(s.engine().resources().unloadUnusedCalls(), unloads + 1);
    EXPECT_FALSE(course);
    EXPECT_FALSE(timer);
    EXPECT_FALSE(m.checkpointCollider);
    EXPECT_TRUE(TheManager::refs.currentEventParent->activeSelf());
    EXPECT_TRUE(s.controller().canControl);
    EXPECT_EQ(s.timeScale(), 1.0f);
    EXPECT_EQ(s.Pref(PrefKeys::TotalLose), 1);
}

TEST(EventLevel, TheLevelWithoutZeroIsClampedToOneToTen) {
    const struct {
        int level;
        int noZero;
    } cases[] = {{0, 1}, {1, 1}, {4, 4}, {12, 10}};
    for (const auto& c : cases) {
        EventScene s;
        engine::GameObject& o = s.engine().createObject("Other");
        // The object is switched off before the component is added, so the level can be set before
        // activation works out the clamped value. Added to an active object, the component would
        // start with its default level.
        o.SetActive(false);
        auto& other = o.AddComponent<MenuController>();
        other.eventLevel = c.level;
        o.SetActive(true);
        EXPECT_EQ(other.eventLevelNoZero, c.noZero) << c.level;
    }
}

TEST(EventLevel, ExtraTimeLabelOfTheDashboardScalesWithTheLevel) {
    EventScene s;
    // The level is set before the start, because the label is filled in on the way there: level 3
    // gives 15 seconds.
    s.menu().eventLevelNoZero = 3;
    s.StartThrough(s.Starter("TimeTrial", "1", 60.0f));
    EXPECT_EQ(Text(s.menu().extraTimeTimeLabel), "+15 secs");
}

}  // namespace
}  // namespace driving_test
