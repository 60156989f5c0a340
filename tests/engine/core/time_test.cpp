#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/engine_test.h"

using testsupport::EngineTest;

namespace {

struct StepCounter : engine::Component {
    int steps = 0;
    int updates = 0;
    std::vector<float> stepFrameTimes;
    std::vector<float> updateFrameTimes;
    void FixedUpdate() override {
        ++steps;
        stepFrameTimes.push_back(engine().time().frameTime());
    }
    void Update() override {
        ++updates;
        updateFrameTimes.push_back(engine().time().frameTime());
    }
};

class TimeTest : public EngineTest {
  protected:
    void SetUp() override { counter = &engine().createObject("c").AddComponent<StepCounter>(); }
    engine::Time& time() { return engine().time(); }
    StepCounter* counter = nullptr;
};

TEST_F(TimeTest, GameFrameTimeIsCappedAndScaledAndTheScaleAppliesNextFrame) {
    struct Case {
        float real;
        float scale;
        float game;
    };
    time().setTimeScale(0.5f);
    EXPECT_EQ(time().frameTimeScale(), 1.0f);  // from the next frame
    time().setTimeScale(1.0f);
    for (const Case& c : {Case{0.1f, 1.0f, 0.1f}, Case{1.0f, 1.0f, 1.0f / 3.0f},
                          Case{0.1f, 0.5f, 0.05f}, Case{0.1f, 0.0f, 0.0f}}) {
        time().setTimeScale(c.scale);
        frame(c.real);
        EXPECT_FLOAT_EQ(time().frameTime(), c.game) << c.real << " x " << c.scale;
        EXPECT_FLOAT_EQ(time().realFrameTime(), c.real);
    }
    EXPECT_NEAR(time().time(), 0.1 + 1.0 / 3.0 + 0.05, 1e-6);
    EXPECT_NEAR(time().realTime(), 1.3, 1e-6);
    EXPECT_EQ(time().frameCount(), 4);
}

TEST_F(TimeTest, PhysicsStepsFollowAccumulatedGameTime) {
    frame(0.0f);  // start pass
    counter->steps = 0;
    harness().runFor(1.0, 0.05f);
    EXPECT_EQ(counter->steps, 50);
    for (float dt : counter->stepFrameTimes) {
        EXPECT_EQ(dt, 0.02f);  // frame time reads the fixed step inside a step
    }
    EXPECT_FLOAT_EQ(counter->updateFrameTimes.back(), 0.05f);

    counter->steps = 0;
    frame(5.0f);  // a long hitch: capped at a third of a second of steps
    EXPECT_EQ(counter->steps, 16);

    counter->steps = 0;
    counter->updates = 0;
    time().setTimeScale(0.0f);
    harness().runFor(1.0, 0.05f);
    EXPECT_LE(counter->steps, 1);  // the frame that set the scale still ran at 1
    const int held = counter->steps;
    harness().runFor(1.0, 0.05f);
    EXPECT_EQ(counter->steps, held);
    EXPECT_GT(counter->updates, 30);  // updates go on, with frame time 0
    EXPECT_EQ(counter->updateFrameTimes.back(), 0.0f);
}

TEST_F(TimeTest, AFastTimeScaleStillCapsTheStepsOfOneFrame) {
    frame(0.0f);
    counter->steps = 0;
    time().setTimeScale(100.0f);
    frame(1.0f / 60.0f);  // 1.67 s of game time, more than the longest frame allows
    EXPECT_FLOAT_EQ(time().frameTime(), 100.0f / 60.0f);
    EXPECT_EQ(counter->steps, 17);  // a third of a second of steps, rounded up
    counter->steps = 0;
    time().setTimeScale(1.0f);
    frame(1.0f / 60.0f);
    frame(0.02f);
    EXPECT_LE(counter->steps, 2) << "the excess was dropped, not carried over";

    time().setTimeScale(std::numeric_limits<float>::infinity());
    time().setTimeScale(std::nanf(""));
    EXPECT_EQ(time().timeScale(), 1.0f) << "non-finite scales are refused";
    frame(1.0f / 60.0f);
    EXPECT_TRUE(std::isfinite(time().time()));
}

TEST_F(TimeTest, FixedStepIsSettableAndBadValuesAreRefused) {
    EXPECT_TRUE(time().setFixedStep(0.01f));
    EXPECT_EQ(time().fixedStep(), 0.01f);
    // Tiny steps once made the step count overflow and a frame run for ever.
    for (float bad : {0.0f, -1.0f, 1e-45f, 1e-9f, 0.0004f, 0.2f, std::nanf(""),
                      std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(time().setFixedStep(bad)) << bad;
    }
    EXPECT_EQ(time().fixedStep(), 0.01f);
    EXPECT_TRUE(time().setFixedStep(engine::Time::kMinFixedStep));
    frame(1.0f);  // the longest frame at the smallest step ends
    EXPECT_NEAR(counter->steps, time().maxFrameTime() / engine::Time::kMinFixedStep, 1.0);
    EXPECT_TRUE(time().setFixedStep(0.01f));
    time().setTimeScale(-3.0f);
    EXPECT_EQ(time().timeScale(), 0.0f);
}

TEST_F(TimeTest, BackgroundAdvancesOnlyTheRealAndWallClocks) {
    const auto wall = time().wallNow();
    frame();
    const double game = time().time();
    harness().background();
    harness().advanceBackground(600.0);
    harness().foreground();
    EXPECT_EQ(time().time(), game);
    EXPECT_NEAR(time().realTime(), 600.0 + 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(std::chrono::duration<double>(time().wallNow() - wall).count(), 600.0 + 1.0 / 60.0,
                1e-3);
    frame();  // the first frame back is a nominal one
    EXPECT_FLOAT_EQ(time().frameTime(), 1.0f / 60.0f);
}

}  // namespace
