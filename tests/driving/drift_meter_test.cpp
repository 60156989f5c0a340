#include <gtest/gtest.h>

#include <string>

#include "engine/media/canvas/canvas.h"
#include "tests/driving/hud_scene.h"

namespace driving_test {
namespace {

// The canvas drift meter on the display, with the car's speed and drift flag set by the test
// (its controller held still so that they stay as set).
class DriftMeterTest : public ::testing::Test {
  protected:
    DriftMeterTest() {
        hud.Start();
        car().setEnabled(false);
        SetPref(hud.prefs(), PrefKeys::Cash, 500);
    }
    Kelvo_CarControllerV3& car() { return hud.scene.controller(); }
    DriftCalculator& meter() { return *hud.meter; }
    void Drift(float speed, bool drifting) {
        car().speed = speed;
        car().driftingNow = drifting;
    }
    void frames(int count, float dt = 0.02f) { hud.scene.frames(count, dt); }
    std::string Text() { return meter().driftText->text; }
    bool BarShown() { return meter().driftBar->activeSelf(); }
    int Idle() { return static_cast<int>(meter().pool.size()); }

    HudScene hud;
};

TEST_F(DriftMeterTest, ADriftPaysItsWholeMetresOnceWhenTheBurstLands) {
    EXPECT_EQ(Idle(), 10);
    Drift(31.0f, true);
    frames(50);
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(Text(), "Drift: 6.2 m\nCash: $6");

    Drift(31.0f, false);
    frames(74);
    EXPECT_EQ(Idle(), 10) << "no icon before 1.5 s without drift";
    frames(1);
    EXPECT_EQ(Idle(), 4) << "six icons on the first frame of the last half second";
    frames(1);
    EXPECT_EQ(Idle(), 0) << "the other four on the next";
    frames(23);
    EXPECT_TRUE(BarShown());
    frames(1);
    EXPECT_FALSE(BarShown()) << "closed at 2.0 s";
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(hud.scene.Logged("Drift Ended → Total Drift: 6.2m, Cash: 6"));

    frames(10);
    EXPECT_EQ(hud.Cash(), 500) << "icons still flying";
    frames(25);
    EXPECT_EQ(hud.Cash(), 506);
    frames(250);
    EXPECT_EQ(hud.Cash(), 506) << "paid once";
    EXPECT_EQ(Idle(), 10);
    EXPECT_EQ(meter().IconsInFlight(), 0);
}

TEST_F(DriftMeterTest, OnlyASpeedAboveTheMinimumCounts) {
    Drift(30.0f, true);
    frames(50);
    EXPECT_FALSE(meter().isDriftingActive);
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(meter().driftDistance, 0.0f);

    Drift(57.9f, true);  // 5 s: a meter of 57.9
    frames(250);
    EXPECT_EQ(meter().cashEarnedThisDrift, 57);
    EXPECT_EQ(Text(), "Drift: 57.9 m\nCash: $57");
    Drift(57.9f, false);
    frames(200);
    EXPECT_EQ(hud.Cash(), 557);
}

TEST_F(DriftMeterTest, TimeWithoutDriftAddsUpWithinARun) {
    Drift(31.0f, true);
    frames(50);
    Drift(31.0f, false);
    frames(50);  // a pause of 1 s: no icons yet
    EXPECT_EQ(Idle(), 10);
    Drift(31.0f, true);
    frames(25);
    Drift(31.0f, false);
    frames(24);
    EXPECT_EQ(Idle(), 10);
    frames(1);
    EXPECT_EQ(Idle(), 4) << "icons half a second before the close";
    frames(25);
    EXPECT_FALSE(meter().isDriftingActive) << "closed one more second after the stop";
    frames(100);
    EXPECT_EQ(hud.Cash(), 500 + 9) << "1.5 s at 31 km/h";
}

// Whatever the frame rate, each burst pays its own amount exactly once, also when a second
// burst starts while the first one's icons are still flying.
TEST_F(DriftMeterTest, EachBurstPaysOnceAtAnyFrameLength) {
    for (const float dt : {0.25f, 1.0f / 3.0f, 0.5f}) {
        SetPref(hud.prefs(), PrefKeys::Cash, 500);
        Drift(31.0f, true);
        frames(static_cast<int>(1.0f / dt + 0.5f), dt);
        const int earned = meter().cashEarnedThisDrift;
        Drift(31.0f, false);
        frames(static_cast<int>(6.0f / dt), dt);
        EXPECT_EQ(hud.Cash(), 500 + earned) << dt;
        EXPECT_EQ(Idle(), 10) << dt;
    }
}

TEST_F(DriftMeterTest, ABurstStartedWhileIconsFlyStillPays) {
    Drift(31.0f, true);
    frames(50);  // 6 m
    Drift(31.0f, false);
    frames(76);  // all ten icons of the first burst in flight
    Drift(31.0f, true);
    frames(10);
    Drift(31.0f, false);
    frames(3);  // the run's time without drift is past 1.5 s: a second burst, pool empty
    frames(300);
    EXPECT_EQ(hud.Cash(), 506) << "the first burst's amount; the empty one sent and paid nothing";
    EXPECT_FALSE(meter().isDriftingActive);
    EXPECT_EQ(Idle(), 10);
}

TEST_F(DriftMeterTest, IconsFlyInThePoolParentsPixels) {
    Drift(31.0f, true);
    frames(50);
    Drift(31.0f, false);
    frames(75);
    // The first six icons leave the meter (top centre) for the cash counter (top right).
    int flying = 0;
    for (int i = 0; i < meter().poolParent->gameObject().childCount(); ++i) {
        engine::GameObject& icon = meter().poolParent->gameObject().childAt(i);
        if (!icon.activeSelf()) {
            continue;
        }
        ++flying;
        EXPECT_EQ(icon.component<engine::Text>()->text, "$");
        EXPECT_FLOAT_EQ(icon.component<engine::CanvasGroup>()->alpha, 1.0f);
        const engine::Vector2 at = icon.component<engine::RectTransform>()->anchoredPosition;
        EXPECT_NEAR(at.x, 0.0f, 51.0f);
        EXPECT_NEAR(at.y, 0.8f * 1080 - 540, 61.0f);
    }
    EXPECT_EQ(flying, 6);
    frames(60);
    for (int i = 0; i < meter().poolParent->gameObject().childCount(); ++i) {
        EXPECT_FALSE(meter().poolParent->gameObject().childAt(i).activeSelf());
    }
}

}  // namespace
}  // namespace driving_test
