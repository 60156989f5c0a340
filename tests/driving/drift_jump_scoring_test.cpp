/*
 * Checks how the menu turns the car's movement into scores, titles, cash and saved distances. A
 * Scoring wraps a started scene whose labels and popup are wired into the menu. The tests then
 * either move the car with Step, which updates the menu once, or set the menu's fields and call
 * its methods directly. Bonuses are paid after a delay, so Seconds runs frames to just before and
 * just after the payment, and the stored cash is read at both points. Cases that need an untouched
 * score build their own Scoring.
 */
#include <gtest/gtest.h>

#include "engine/media/audio/audio_source.h"
#include "engine/media/toolkit/widgets.h"
#include "tests/driving/game_play_scene.h"

namespace driving_test {
namespace {

// Compared with EXPECT_EQ, without a tolerance, so the channels have to be exactly the floats the
// title is given.
constexpr engine::Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};

// The started scene with the car at rest on the ground and the display's scoring widgets.
struct Scoring {
    GamePlayScene scene;
    engine::UiLabel* title = nullptr;
    engine::UiLabel* number = nullptr;
    engine::UiLabel* cash = nullptr;
    engine::GameObject* popup = nullptr;

    Scoring() {
        // The starting cash and the widgets are in place before Start, so the first frame already
        // finds them. The cash expected in the tests counts from this 1000.
        SetPref(scene.prefs(), PrefKeys::Cash, 1000);
        RecordingMenu& m = scene.menu();
        popup = &scene.Child("ScorePopup");
        popup->SetActive(false);
        m.scorePopupParent = engine::handleOf(*popup);
        title = &scene.Child("ScoreTypeLabel").AddComponent<engine::UiLabel>();
        number = &scene.Child("ScoreLabel").AddComponent<engine::UiLabel>();
        cash = &scene.Child("CashLabel").AddComponent<engine::UiLabel>();
        m.scoreTypeLabel = engine::handleOf(*title);
        m.scoreLabel = engine::handleOf(*number);
        m.CashTxt = engine::handleOf(*cash);
        scene.Start();
        // The cap of 200 frames keeps a car that never lands from hanging the test. The 20 frames
        // after the loop give the suspension time to settle, since the tests measure from the
        // position the car has then.
        for (int i = 0; i < 200 && !scene.dispatcher().firstTimeGrounded; ++i) {
            scene.frames(1);
        }
        scene.frames(20);
    }
    RecordingMenu& menu() { return scene.menu(); }
    int Cash() { return GetPref(scene.prefs(), PrefKeys::Cash); }
    // One display step with the car placed at `at` and the drift flag as given.
    void Step(const engine::Vector3& at, bool drifting) {
        // Calls Update directly instead of running an engine frame, so no physics step moves the
        // car away from `at` and no bonus delay elapses between two steps.
        scene.car().transform().setPosition(at);
        scene.controller().driftingNow = drifting;
        menu().Update();
    }
    // Adding 0.5 rounds to the nearest frame count: 1.9 / 0.02 can come out just under 95 and
    // would otherwise be cut to 94.
    void Seconds(float seconds) { scene.frames(static_cast<int>(seconds / 0.02f + 0.5f)); }
};

TEST(DriftScoring, ABonusPaysTheMetresDriftedSinceItStartedTwoSecondsAfterTheDrift) {
    for (bool pause : {false, true}) {
        Scoring s;
        const engine::Vector3 start = s.scene.car().transform().position();
        s.Step(start, true);
        // The bonus starts here, at 20.4 m, and only metres beyond this point are paid.
        s.Step(start + engine::Vector3{0, 0, 20.4f}, true);
        EXPECT_EQ(s.title->text, "GOOD DRIFT!");
        EXPECT_EQ(s.title->color, kYellow);
        EXPECT_EQ(s.number->text, "20 m");
        EXPECT_TRUE(s.popup->activeSelf());
        EXPECT_TRUE(s.menu().cashBonusActive);
        EXPECT_NEAR(s.menu().bonusStartedScore, 20.4f, 1e-4f);
        s.Step(start + engine::Vector3{0, 0, 35.5f}, true);
        s.Step(start + engine::Vector3{0, 0, 35.5f}, false);  // T
        // 35.5 - 20.4 = 15.1 m, rounded to 15. The amount is already fixed when the drift ends,
        // although the cash follows later.
        EXPECT_EQ(s.menu().bonusCashTemp, 15);
        if (pause) {
            // The delay counts game time: 1.5 s, then 500 frames at time scale 0 that add nothing,
            // then 0.4 s make 1.9 s, still unpaid. The last 0.2 s pass the two-second mark.
            s.Seconds(1.5f);
            s.scene.engine().time().setTimeScale(0.0f);
            for (int i = 0; i < 500; ++i) {
                s.scene.frames(1);
                ASSERT_EQ(s.Cash(), 1000);
            }
            s.scene.engine().time().setTimeScale(1.0f);
            s.Seconds(0.4f);
            EXPECT_EQ(s.Cash(), 1000);
            s.Seconds(0.2f);
        } else {
            s.Seconds(1.9f);
            EXPECT_EQ(s.Cash(), 1000);
            s.Seconds(0.2f);
        }
        EXPECT_EQ(s.Cash(), 1015);
        EXPECT_EQ(s.cash->text, "1015");
        EXPECT_NEAR(s.menu().driftKM, 0.0355f, 1e-6f);
        EXPECT_FALSE(s.menu().driftActivated);
    }
}

TEST(DriftScoring, TitlesClimbThroughTheTiersAndKeepTheLastBetweenRows) {
    struct Case {
        float score;
        const char* title;
    };
    const Case cases[] = {{4.0f, "DRIFT"},
                          {12.0f, "DRIFT"},
                          {21.0f, "GOOD DRIFT!"},
                          {51.0f, "AWESOME DRIFT!"},
                          {101.0f, "AMAZING DRIFT!"},
                          {201.0f, "INSANE DRIFT!"},
                          {501.0f, "OUTRAGEOUS DRIFT!"},
                          {1001.0f, "WOW!!!"}};
    // One scene serves all the rows, so the title carries over from one score to the next and the
    // rows have to stay in rising order.
    Scoring s;
    for (const Case& c : cases) {
        s.menu().scoreToShow = c.score;
        s.menu().DriftingScore();
        EXPECT_EQ(s.title->text, c.title) << c.score;
    }
    // The shown distance is rounded to whole metres and gets a thousands separator.
    s.menu().scoreToShow = 1234.6f;
    s.menu().DriftingScore();
    EXPECT_EQ(s.number->text, "1,235 m");
}

TEST(DriftScoring, BonusRoundsHalvesToEvenAndALostDriftNeverTakesCash) {
    // The halves are exact in binary, so they really test ties: 22.5 - 20 = 2.5 goes down to 2 and
    // 23.5 - 20 = 3.5 goes up to 4. The last row puts the score back to 0, where the gain of -20
    // pays nothing instead of taking cash.
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {15.1f, 15}, {-20.0f, 0}};
    for (const auto& [gained, paid] : cases) {
        Scoring s;
        s.menu().scoreType = "drift";
        s.menu().bonusStartedScore = 20.0f;
        s.menu().scoreToShow = 20.0f + gained;
        s.menu().CashBonusArea();
        EXPECT_EQ(s.menu().bonusCashTemp, paid) << gained;
    }
    Scoring s;
    const engine::Vector3 start = s.scene.car().transform().position();
    s.Step(start, true);
    s.Step(start + engine::Vector3{0, 0, 30.0f}, true);
    ASSERT_TRUE(s.menu().cashBonusActive);
    // The hit comes after the bonus has started but before the drift ends. The 3 s that follow
    // outlast the two-second delay, so a payment that was still pending would show.
    s.menu().CollidedCar();
    EXPECT_EQ(s.title->text, "LOST!");
    s.Step(start + engine::Vector3{0, 0, 30.0f}, false);
    s.Seconds(3.0f);
    EXPECT_EQ(s.Cash(), 1000);
}

TEST(JumpScoring, AJumpScoresFromTheTakeOffUnlessTheCarHitSomething) {
    struct Case {
        bool touchedAtSix;
        bool beforeFirstLanding;
        const char* title;
        float jumpKM;
        int cash;
    };
    // A clear jump of 12.5 m pays 38, which is 37.5 at three per metre, rounded. A hit at 6 m
    // freezes the distance at 0.006 km and pays nothing. Before the first landing nothing is
    // scored at all.
    const Case cases[] = {{false, false, "GOOD JUMP!", 0.0125f, 1038},
                          {true, false, "JUMP", 0.006f, 1000},
                          {false, true, "", 0.0f, 1000}};
    for (const Case& c : cases) {
        Scoring s;
        CarTriggerDispatcher& ground = s.scene.dispatcher();
        const engine::Vector3 at = s.scene.car().transform().position();
        s.menu().jumpedPoint = at;
        ground.grounded = false;
        ground.firstTimeGrounded = !c.beforeFirstLanding;
        // 4 m is too short to open the popup, and 6 m is enough.
        s.Step(at + engine::Vector3{0, 4.0f, 0}, false);
        EXPECT_FALSE(s.popup->activeSelf());
        s.Step(at + engine::Vector3{0, 6.0f, 0}, false);
        EXPECT_EQ(s.popup->activeSelf(), !c.beforeFirstLanding);
        ground.touched = c.touchedAtSix;
        s.Step(at + engine::Vector3{0, 12.5f, 0}, false);
        EXPECT_EQ(s.title->text, c.title);
        ground.grounded = true;
        // The touch is cleared before the landing step, so the menu has to remember that the jump
        // was spoilt.
        ground.touched = false;
        s.Step(at, false);
        EXPECT_NEAR(s.menu().jumpKM, c.jumpKM, 1e-6f);
        // A jump is paid about one second after landing: not yet at 0.98 s, but by 1.08 s.
        s.Seconds(0.98f);
        EXPECT_EQ(s.Cash(), 1000);
        s.Seconds(0.1f);
        EXPECT_EQ(s.Cash(), c.cash) << c.title;
    }
}

TEST(CashBonus, ABonusStartingWhileAnotherPaysKeepsBothAmounts) {
    Scoring s;
    RecordingMenu& m = s.menu();
    // A jump bonus of 30 ends ...
    m.scoreType = "jump";
    // At three per metre a score of 10 gives the 30.
    m.jumpScore = 10.0f;
    m.cashBonusActive = true;
    m.CashBonusArea();
    m.FinishedJumpScore();
    // ... and within its second a cash-bonus area starts a drift bonus of 7.
    s.Seconds(0.5f);
    m.scoreType = "drift";
    m.scoreToShow = 0.0f;
    m.CashBonusAreaEnter();
    m.scoreToShow = 7.0f;
    m.CashBonusArea();
    s.Seconds(0.6f);
    // 1.1 s after the jump ended its 30 are in, while the 7 of the running drift bonus still wait
    // in bonusCashTemp. Had the second bonus overwritten the first, 7 would have been paid here.
    EXPECT_EQ(s.Cash(), 1030);
    EXPECT_EQ(m.bonusCashTemp, 7);
    m.CashBonusAreaExit();
    s.Seconds(1.1f);
    EXPECT_EQ(s.Cash(), 1037);
}

TEST(ScoringDisplay, SpeedGearAndNeedle) {
    struct Case {
        float speed;
        float mile;
        int direction;
        int gear;
        float rpm;
        const char* speedText;
        const char* gearText;
        float needle;
    };
    // 100 x 0.621371 = 62.14 shows 62, while 62.5 shows 63, so halves go up here, unlike in the
    // bonus. Gears are shown from 1, so gear 2 reads 3, and direction -1 shows R whatever the
    // gear. The needle turns by -rpm / 160: 7000 gives -43.75 degrees.
    const Case cases[] = {{100.0f, 0.621371f, 1, 2, 7000.0f, "62", "3", -43.75f},
                          {62.5f, 1.0f, -1, 0, 800.0f, "63", "R", -5.0f},
                          {62.14f, 1.0f, 1, 0, 0.0f, "62", "1", 0.0f}};
    for (const Case& c : cases) {
        Scoring s;
        auto& speed = s.scene.Child("Speed").AddComponent<engine::UiLabel>();
        auto& gear = s.scene.Child("Gear").AddComponent<engine::UiLabel>();
        engine::GameObject& needle = s.scene.Child("Needle");
        s.menu().speedlabel_Tmp = engine::handleOf(speed);
        s.menu().gearLabel_Tmp = engine::handleOf(gear);
        s.menu().rpmArrowGui = engine::handleOf(needle);
        s.menu().mileMultiplier = c.mile;
        Kelvo_CarControllerV3& car = s.scene.controller();
        car.speed = c.speed;
        car.direction = c.direction;
        car.currentGear = c.gear;
        car.engineRPM = c.rpm;
        s.menu().Update();
        EXPECT_EQ(speed.text, c.speedText);
        EXPECT_EQ(gear.text, c.gearText);
        float z = needle.transform().localEulerAngles().z;
        // Euler angles can come back in 0 to 360, where -43.75 reads 316.25, so the upper half is
        // mapped back to negative angles.
        if (z > 180.0f) {
            z -= 360.0f;
        }
        EXPECT_NEAR(z, c.needle, 1e-3f);
    }
}

TEST(DistanceTotals, SavingTwiceNeverCountsADistanceTwice) {
    Scoring s;
    RecordingMenu& m = s.menu();
    // These stand for the totals at the start of the session. Each save has to write start plus
    // session distance, 10 + 2 = 12. Adding to the stored value instead would give 14 after the
    // second save.
    m.startedDriveKM = 10.0f;
    m.startedCarDriveKM = 5.0f;
    m.startedDriftKM = 1.0f;
    m.startedJumpKM = 0.5f;
    m.driveKM = 2.0f;
    m.driftKM = 0.25f;
    m.jumpKM = 0.125f;
    m.SaveCurrentValues();
    m.SaveCurrentValues();
    engine::Prefs& p = s.scene.prefs();
    EXPECT_FLOAT_EQ(GetPref(p, PrefKeys::DriveKM), 12.0f);
    EXPECT_FLOAT_EQ(GetPref(p, PrefKeys::TotalDrive, "010"), 7.0f);
    EXPECT_FLOAT_EQ(GetPref(p, PrefKeys::TotalDrift, "010"), 1.25f);
    EXPECT_FLOAT_EQ(GetPref(p, PrefKeys::TotalJump, "010"), 0.625f);
}

}  // namespace
}  // namespace driving_test
