/*
 * Runs the street show, drift and parkour events from start to result and checks the rules that
 * differ between them. A test adds a starter to a fresh EventScene, sets its goal or mode before
 * the start, lets the count-down pass and then calls the menu or the trigger dispatcher directly
 * instead of driving the car. Results are read from the labels, from the saved win, cash and
 * diamond counts, and from the TheManager flags. Those flags are static, so they outlast a scene
 * and depend on EventScene to reset them between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "driving/events/checkpoints.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "tests/driving/event_scene.h"

namespace driving_test {
namespace {

// The labels are compared with these colours by exact equality, with no tolerance.
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Makes a trigger box with the given tag for a test to hand to the dispatcher itself. At a height
// of 200 it stays far from the car, so the physics adds no second hit. The engine keeps the
// object, and a new one is made at each call.
engine::physics::BoxCollider& Box(EventScene& s, const std::string& tag) {
    engine::GameObject& o = s.engine().createObject(tag);
    o.setTag(tag);
    o.transform().setPosition({0.0f, 200.0f, 0.0f});
    o.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    auto& box = o.AddComponent<engine::physics::BoxCollider>();
    box.isTrigger = true;
    return box;
}

// Ends a drift of the given length without driving: it fills in the score the menu would have
// gathered and closes it. The score type has to be set first, since FinishedScore is told nothing
// else about the kind of score.
void Drift(MenuController& m, float metres) {
    m.scoreType = "drift";
    m.scoreToShow = metres;
    m.FinishedScore();
}

bool GravityOn(EventScene& s) {
    return s.controller().rigid->body().useGravity();
}

TEST(StreetShow, PopupSumsBoxesHitWithinTwoSecondsThroughTheDispatcher) {
    EventScene s;
    MenuController& m = s.menu();
    EventProperties& event = s.Starter("StreetShow", "1", 60.0f);
    event.requiredPointsToComplete = 3000;
    // The plain start is used here, not StartAndRelease, so that the car's place can be checked
    // before the count-down runs.
    s.StartThrough(event);
    // The car starts on the course's first entry.
    const engine::Vector3 start =
        m.streetShowParent->transform().findChild("SS1_Start")->position();
    EXPECT_NEAR((s.car().transform().position() - start).magnitude(), 0.0f, 0.01f);
    s.seconds(3.5f);
    // Hits half a second apart fall inside the popup's two seconds, so they add up: 3 x 300 = 900.
    for (int i = 0; i < 3; ++i) {
        s.dispatcher().OnTriggerEnter(Box(s, "pointbox"));
        s.seconds(0.5f);
    }
    EXPECT_EQ(m.smashPointLabel->text, "Smash:  +900");
    EXPECT_EQ(m.smashPointLabel->color, kGreen);
    s.seconds(0.5f);
    // This comes one second after the third box, still within the window, so the penalty is taken
    // from the same sum: 900 - 300 = 600. The slider shows the share of the goal, 600 / 3000 =
    // 0.2.
    s.dispatcher().OnTriggerEnter(Box(s, "antibox"));
    EXPECT_EQ(m.smashPointLabel->text, "Smash:  +600");
    EXPECT_EQ(m.streetShowCurrentPointsLabel->text, "600");
    EXPECT_NEAR(m.streetShowSlider->value(), 0.2f, 1e-5f);
    // Two seconds without a hit close the popup and clear its sum, which is why the next box reads
    // +300 and not +900.
    s.seconds(2.0f);
    EXPECT_FALSE(m.smashPointParent->activeSelf());
    EXPECT_EQ(m.tempSmashPoints, 0);
    s.dispatcher().OnTriggerEnter(Box(s, "pointbox"));
    EXPECT_EQ(m.smashPointLabel->text, "Smash:  +300");
}

TEST(StreetShow, PenaltyFirstIsRedAndTheGoalWinsOnce) {
    EventScene s;
    SetPref(s.prefs(), PrefKeys::Cash, 0);
    MenuController& m = s.menu();
    EventProperties& event = s.Starter("StreetShow", "1", 60.0f, 0, 2500);
    event.requiredPointsToComplete = 3000;
    s.StartAndRelease(event);
    m.StreetShowPointDown(300);
    EXPECT_EQ(m.smashPointLabel->text, "Smash:  -300");
    EXPECT_EQ(m.smashPointLabel->color, kRed);
    EXPECT_EQ(m.streetShowCurrentPointsLabel->text, "-300");
    EXPECT_EQ(m.streetShowCurrentPointsLabel->color, kRed);
    // The total may go below zero, but the slider stops at its lower end.
    EXPECT_EQ(m.streetShowSlider->value(), 0.0f);
    // The total starts at -300, so eleven boxes bring it to -300 + 3300 = 3000. Meeting the goal
    // exactly is enough to win.
    for (int i = 0; i < 11; ++i) {
        m.StreetShowPointUp(300);
    }
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 1);
    m.StreetShowPointUp(300);
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 1) << "a goal met again wins once";
    EXPECT_EQ(s.Pref(PrefKeys::Cash), 2500);
    // Won with time left: waiting past the timer's end shows no failure.
    s.realSeconds(70.0f);
    EXPECT_FALSE(m.eventFailedParent->activeSelf());
}

TEST(DriftChallenge, TimedVariantWinsWhenADriftReachesTheGoal) {
    EventScene s;
    MenuController& m = s.menu();
    EventProperties& event = s.Starter("DriftExtreme", "1", 60.0f, 0, 2000);
    event.requiredPointsToComplete = 500;
    s.StartAndRelease(event);
    EXPECT_TRUE(TheManager::driftMode);
    EXPECT_TRUE(TheManager::driftExtremeMode);
    EXPECT_TRUE(m.driftEventMode);
    // The 520 passes the goal of 500, and in the timed variant that ends the event at once. The
    // win must also clear all three mode flags, or free driving would go on in drift mode.
    Drift(m, 520.0f);
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 1);
    EXPECT_EQ(m.driftExtremeCurrentPointsLabel->text, "520");
    EXPECT_FALSE(TheManager::driftMode);
    EXPECT_FALSE(TheManager::driftExtremeMode);
    EXPECT_FALSE(m.driftEventMode);
}

TEST(DriftChallenge, CheckpointVariantTestsTheGoalAtTheLastCheckpoint) {
    const struct {
        float points;
        bool won;
    } cases[] = {{520.0f, true}, {480.0f, false}};
    // A new scene for each case keeps the saved win count and the course position of the first
    // from leaking into the second.
    for (const auto& c : cases) {
        EventScene s;
        MenuController& m = s.menu();
        EventProperties& event = s.Starter("DriftExtreme", "2", 0.0f, 0, 2500);
        event.requiredPointsToComplete = 500;
        event.driftCheckpointMode = true;
        s.StartAndRelease(event);
        EXPECT_TRUE(m.activateWrongWay);
        EXPECT_FALSE(m.timerObject) << "no timer in the checkpoint variant";
        Drift(m, c.points);
        EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 0) << "a drift alone does not finish";
        m.MoveCheckpointCollider();
        m.MoveCheckpointCollider();
        m.MoveCheckpointCollider();
        EXPECT_EQ(m.driftCurrentCheckpointLabel->text, "3");
        // The fourth move completes the course, and only here is the earlier drift held against
        // the goal of 500: 520 wins and 480 fails.
        m.MoveCheckpointCollider();
        EXPECT_EQ(s.Pref(PrefKeys::TotalWin), c.won ? 1 : 0) << c.points;
        // The failure panel comes up a little over three seconds after the end, so a shorter wait
        // would not tell the two cases apart.
        s.realSeconds(3.2f);
        EXPECT_EQ(m.eventFailedParent->activeSelf(), !c.won) << c.points;
    }
}

TEST(DriftChallenge, DoubleDriftEndsWithTheEvent) {
    // The boost must be cut short both by leaving and by winning, so the same checks follow either
    // way out.
    for (const bool leave : {false, true}) {
        EventScene s;
        SetPref(s.prefs(), PrefKeys::Diamond, 2);
        MenuController& m = s.menu();
        EventProperties& event = s.Starter("DriftExtreme", "1", 60.0f);
        event.requiredPointsToComplete = 500;
        s.StartAndRelease(event);
        m.DoubleDrift();
        EXPECT_EQ(m.driftMultiplier, 2.0f);
        EXPECT_FALSE(m.doubleDriftButton->activeSelf());
        EXPECT_TRUE(m.doubleDriftParent->activeSelf());
        EXPECT_EQ(s.Pref(PrefKeys::Diamond), 1);
        // Eight of the boost's ten seconds pass, so it is still running when the event ends.
        s.seconds(8.0f);
        if (leave) {
            m.LeaveButton();
            s.realSeconds(0.3f);
        } else {
            Drift(m, 600.0f);
            m.FinishedContinue();
            s.realSeconds(7.0f);
        }
        // These seconds carry the clock past the moment when the boost would have run out by
        // itself. That run-out brings the button back during an event, and after the event the
        // button must stay hidden.
        s.seconds(5.0f);
        EXPECT_EQ(m.driftMultiplier, 1.0f) << leave;
        EXPECT_FALSE(m.doubleDriftButton->activeSelf()) << leave;
        EXPECT_FALSE(m.doubleDriftParent->activeSelf()) << leave;
    }
}

TEST(DriftChallenge, DoubleDriftRunsOutAfterTenSeconds) {
    EventScene s;
    SetPref(s.prefs(), PrefKeys::Diamond, 1);
    MenuController& m = s.menu();
    EventProperties& event = s.Starter("DriftExtreme", "1", 60.0f);
    // A goal this high keeps the event open, so only the clock can end the boost. The waits of 9.9
    // and 0.2 seconds lie on either side of the ten.
    event.requiredPointsToComplete = 5000;
    s.StartAndRelease(event);
    m.DoubleDrift();
    s.seconds(9.9f);
    EXPECT_EQ(m.driftMultiplier, 2.0f);
    s.seconds(0.2f);
    EXPECT_EQ(m.driftMultiplier, 1.0f);
    EXPECT_TRUE(m.doubleDriftButton->activeSelf());
}

TEST(Parkour, ReturnPutsTheCarAboveTheLastCheckpointAtRest) {
    EventScene s;
    MenuController& m = s.menu();
    EventProperties& event = s.Starter("Parkour", "1", 0.0f);
    // Turning the starter by 45 degrees shows that the car takes over the heading as well as the
    // place.
    event.transform().parent()->setRotation(engine::Quaternion::euler(0.0f, 45.0f, 0.0f));
    s.StartAndRelease(event);
    EXPECT_TRUE(TheManager::dontApplyDownforce);
    // No checkpoint has been passed yet, so the starter at z = -100 is the place to return to, and
    // the car is set 3 above it.
    m.ReturnParkour();
    EXPECT_NEAR(s.car().transform().position().y, 3.0f, 0.01f) << "above the starter";
    EXPECT_NEAR(s.car().transform().position().z, -100.0f, 0.01f);
    EXPECT_NEAR(s.car().transform().eulerAngles().y, 45.0f, 0.01f);
    m.MoveCheckpointCollider();
    m.ReturnParkour();
    const engine::Vector3 cp0 = m.checkpoints[0]->transform().position();
    EXPECT_NEAR(s.car().transform().position().x, cp0.x, 0.01f);
    EXPECT_NEAR(s.car().transform().position().y, cp0.y + 3.0f, 0.01f);
    // No frame has run since the return, so gravity has had no time to act and the speed can be
    // compared with exactly zero.
    EXPECT_EQ(s.controller().rigid->body().velocity().magnitude(), 0.0f);
    EXPECT_TRUE(m.resetingCar);
}

TEST(Parkour, NoGravityZoneSwitchesTheCarsGravityAndLeavingRestoresIt) {
    EventScene s;
    MenuController& m = s.menu();
    s.StartAndRelease(s.Starter("Parkour", "1", 0.0f));
    m.EnterNoGravityZone();
    EXPECT_FALSE(GravityOn(s));
    EXPECT_TRUE(m.gravityEffect->activeSelf());
    s.seconds(1.0f);
    ASSERT_TRUE(m.gravitySoundObject);
    EXPECT_TRUE(m.gravitySoundObject->activeSelf());
    m.ExitNoGravityZone();
    EXPECT_TRUE(GravityOn(s));
    EXPECT_FALSE(m.gravitySoundObject->activeSelf());
    // An exit that still did its work would play a clip, so the number of clips played shows
    // whether it was ignored.
    const std::size_t played = s.clips().size();
    m.ExitNoGravityZone();
    EXPECT_EQ(s.clips().size(), played) << "outside a zone the exit does nothing";

    // Leaving the run inside a zone restores gravity with the gravity-down clip.
    m.EnterNoGravityZone();
    m.LeaveButton();
    s.realSeconds(0.3f);
    EXPECT_TRUE(GravityOn(s));
    EXPECT_EQ(s.clips().back(),
              s.engine().resources().load<engine::AudioClip>("Audios/GravityDown"));
    EXPECT_FALSE(TheManager::dontApplyDownforce);
}

TEST(Parkour, SkipBoostMovesToTheNextCheckpointAndWinsAtTheLast) {
    EventScene s;
    SetPref(s.prefs(), PrefKeys::Diamond, 5);
    MenuController& m = s.menu();
    s.StartAndRelease(s.Starter("Parkour", "1", 0.0f));
    m.NextParkourCheckpoint();
    EXPECT_EQ(m.currentCheckpointNumber, 1);
    EXPECT_NEAR(s.car().transform().position().z, m.checkpoints[0]->transform().position().z,
                0.01f);
    EXPECT_EQ(m.extraTimeLabel->text, "MOVED TO THE NEXT CHECKPOINT!");
    m.NextParkourCheckpoint();
    // The third skip lands on the last checkpoint of the course and counts as finishing it. A skip
    // costs one diamond, so 5 - 3 = 2 are left.
    m.NextParkourCheckpoint();
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 1);
    EXPECT_EQ(s.Pref(PrefKeys::Diamond), 2);
    EXPECT_NEAR(s.car().transform().position().z, m.checkpoints[2]->transform().position().z,
                0.01f);
}

}  // namespace
}  // namespace driving_test

namespace driving_test {
namespace {

TEST(DriftChallenge, DoubleDriftScoresEveryMetreTwice) {
    EventScene s;
    SetPref(s.prefs(), PrefKeys::Diamond, 1);
    MenuController& m = s.menu();
    EventProperties& event = s.Starter("DriftExtreme", "1", 60.0f);
    event.requiredPointsToComplete = 500;
    s.StartAndRelease(event);
    // Back on the test ground, at rest.
    s.car().transform().setPosition({0.0f, 0.6f, -150.0f});
    // The car is given time to settle before its position is taken as the origin of the
    // measurement.
    s.seconds(2.0f);
    m.DoubleDrift();
    const engine::Vector3 start = s.car().transform().position();
    // The first step covers no distance and only sets the point to measure from. The next two add
    // 130 each, so 260 metres count double as 520. Undoubled, they would miss the goal of 500.
    for (const float z : {0.0f, 130.0f, 260.0f}) {
        s.car().transform().setPosition(start + engine::Vector3{0.0f, 0.0f, z});
        // The car is moved by hand, so the drift state has to be set again before each update.
        // Update is called directly and no frame runs in between, which keeps the physics from
        // moving the car.
        s.controller().driftingNow = true;
        m.jumpActivated = false;
        m.Update();
    }
    EXPECT_NEAR(m.scoreToShow, 520.0f, 0.5f);
    m.FinishedScore();
    EXPECT_NEAR(m.currentDriftPoints, 520.0f, 0.5f);
    EXPECT_EQ(s.Pref(PrefKeys::TotalWin), 1);
}

}  // namespace
}  // namespace driving_test
