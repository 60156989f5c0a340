#include "state/car/drivetrain.h"

#include <gtest/gtest.h>

namespace {

constexpr float kStep = 0.02f;

// Engine running, no gas, first gear at rest with the launch margin: the idle throttle holds the
// revolutions where 7700 x (1 - rpm / 1000) = rpm.
TEST(Drivetrain, IdleSettlesAtTheEquilibrium) {
    float raw = 0.0f;
    float rpm = 0.0f;
    float clutch = 0.0f;
    for (int step = 0; step < 200; ++step) {
        const float idle = IdleInput(true, rpm, 1000.0f);
        clutch = StepClutch(clutch, ClutchTarget(0, true, 0.0f, 0.0f, 0.25f, 0.0f, 31.0f, false),
                            kStep, false, 0.0f, false);
        const float w = WheelDriveFactor(clutch, 0.0f, 0.0f, 1, 40.0f);
        raw = StepRawEngineRpm(raw, 7000.0f, 1.0f, 0.0f, clutch, idle, w, 1.0f);
        rpm = SmoothEngineRpm(rpm, raw, 7000.0f, kStep);
    }
    EXPECT_NEAR(rpm, 7700.0f / 8.7f, 1.0f);
    EXPECT_EQ(clutch, 1.0f);
}

TEST(Drivetrain, RawRevolutionsChaseTheTargetAtTheInertiaRate) {
    // Full gas with the clutch open: target 7700, 100 rpm per step.
    EXPECT_FLOAT_EQ(StepRawEngineRpm(1000.0f, 7000.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f),
                    1100.0f);
    EXPECT_FLOAT_EQ(StepRawEngineRpm(1000.0f, 7000.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f),
                    1200.0f);
    EXPECT_FLOAT_EQ(StepRawEngineRpm(7650.0f, 7000.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f),
                    7700.0f);
    // No fuel, no revolutions.
    EXPECT_FLOAT_EQ(StepRawEngineRpm(3000.0f, 7000.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f), 0.0f);
    // Wheels alone pull the target up (clutch closed, no gas).
    EXPECT_FLOAT_EQ(StepRawEngineRpm(7000.0f, 7000.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f),
                    6900.0f);
}

TEST(Drivetrain, SmoothingIsFasterAtHighRevolutions) {
    // s = 0.1 at rest, 1.0 (capped) at the limit.
    EXPECT_FLOAT_EQ(SmoothEngineRpm(0.0f, 1000.0f, 7000.0f, kStep),
                    1000.0f * (0.1f + 0.9f * 1000.0f / 7000.0f));
    EXPECT_FLOAT_EQ(SmoothEngineRpm(5000.0f, 7000.0f, 7000.0f, kStep), 7000.0f);
}

TEST(Drivetrain, WheelFactorFollowsSpeedInTheDrivingDirection) {
    EXPECT_FLOAT_EQ(WheelDriveFactor(0.0f, 20.0f, 20.0f, 1, 40.0f), 0.5f);
    EXPECT_FLOAT_EQ(WheelDriveFactor(0.5f, 20.0f, 20.0f, 1, 40.0f), 0.25f);
    EXPECT_FLOAT_EQ(WheelDriveFactor(0.0f, 80.0f, 80.0f, 1, 40.0f), 1.0f);
    EXPECT_FLOAT_EQ(WheelDriveFactor(0.0f, -20.0f, -20.0f, -1, 40.0f), 0.5f);
    EXPECT_FLOAT_EQ(WheelDriveFactor(0.0f, -20.0f, -20.0f, 1, 40.0f), 0.0f);
    EXPECT_FLOAT_EQ(WheelDriveFactor(0.0f, 20.0f, 20.0f, 1, 0.0f), 0.0f);  // no top speed
}

TEST(Drivetrain, ClutchTargets) {
    struct Case {
        int gear;
        bool margin;
        float launched;
        float gas;
        float rearSpeed;
        bool changing;
        float expected;
    };
    const Case cases[] = {
        {0, true, 0.0f, 1.0f, 0.0f, false, 1.0f},  // launch margin holds it open
        {0, true, 0.24f, 1.0f, 0.0f, false, 1.0f},
        {0, true, 0.25f, 1.0f, 0.0f, false, 0.25f},  // bites at the clutch inertia
        {0, false, 0.0f, 1.0f, 0.0f, false, 0.25f},
        {0, false, 0.0f, 1.0f, 15.5f, false, 0.125f},  // half way to the shift speed
        {0, false, 0.0f, 1.0f, 62.0f, false, 0.0f},
        {0, false, 0.0f, 0.5f, 0.0f, false, 0.625f},
        {0, false, 0.0f, 0.0f, 0.0f, false, 1.0f},  // no gas: disengaged
        {2, true, 0.0f, 1.0f, 0.0f, false, 0.0f},
        {2, true, 0.0f, 1.0f, 0.0f, true, 1.0f},  // shifting
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ClutchTarget(c.gear, c.margin, c.launched, c.gas, 0.25f, c.rearSpeed, 31.0f,
                                     c.changing),
                        c.expected)
            << c.gear << " " << c.launched << " " << c.gas << " " << c.rearSpeed;
    }
}

TEST(Drivetrain, ClutchStepAndItsOverrides) {
    EXPECT_FLOAT_EQ(StepClutch(1.0f, 0.0f, kStep, false, 0.0f, false), 0.9f);
    EXPECT_FLOAT_EQ(StepClutch(0.0f, 0.0f, kStep, true, 0.0f, false), 1.0f);
    EXPECT_FLOAT_EQ(StepClutch(0.0f, 0.0f, kStep, false, 0.1f, false), 1.0f);
    EXPECT_FLOAT_EQ(StepClutch(0.0f, 0.0f, kStep, false, 0.09f, false), 0.0f);
    EXPECT_FLOAT_EQ(StepClutch(0.0f, 0.0f, kStep, false, 0.0f, true), 1.0f);
    // Closing from 0 by a tenth of the gap lands on the target itself, not a float step short.
    float clutch = 0.0f;
    for (int step = 0; step < 200; ++step) {
        clutch = StepClutch(clutch, 1.0f, kStep, false, 0.0f, false);
    }
    EXPECT_EQ(clutch, 1.0f);
    clutch = 1.0f;
    for (int step = 0; step < 200; ++step) {
        clutch = StepClutch(clutch, 0.25f, kStep, false, 0.0f, false);
    }
    EXPECT_EQ(clutch, 0.25f);
}

TEST(Drivetrain, RevLimiterLatches) {
    EXPECT_FALSE(RevLimiterCut(false, true, 7300.0f, 7000.0f));
    EXPECT_TRUE(RevLimiterCut(false, true, 7350.0f, 7000.0f));
    EXPECT_TRUE(RevLimiterCut(true, true, 7100.0f, 7000.0f));   // still above the limit
    EXPECT_FALSE(RevLimiterCut(true, true, 6999.0f, 7000.0f));  // released below it
    EXPECT_FALSE(RevLimiterCut(false, false, 7700.0f, 7000.0f));
}

TEST(Drivetrain, IdleOnlyWhileRunning) {
    EXPECT_FLOAT_EQ(IdleInput(true, 250.0f, 1000.0f), 0.75f);
    EXPECT_FLOAT_EQ(IdleInput(true, 1500.0f, 1000.0f), 0.0f);
    EXPECT_FLOAT_EQ(IdleInput(false, 0.0f, 1000.0f), 0.0f);
}

}  // namespace
