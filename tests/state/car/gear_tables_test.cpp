/*
 * Turns a gear count, a top speed and a shift threshold into per-gear speed limits, shift points
 * and torque curves, and checks the results. The speed tables are vectors owned by the caller, so
 * some tests fill them beforehand to see what a call overwrites and what it keeps. The curves are
 * checked by evaluating them at chosen speeds.
 */
#include "state/car/gear_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(GearTables, SixGearsOfTheReferenceCar) {
    std::vector<float> top;
    std::vector<float> target;
    FillGearSpeedTables(6, 220.0f, 0.85f, true, top, target);
    ASSERT_EQ(top.size(), 6u);
    ASSERT_EQ(target.size(), 5u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(top[i], (i + 1) / 6.0f * 220.0f * 1.1f, 1e-3f) << i;
    }
    // Shift points lack the 1.1 margin of the top speeds: 1 / 6 x 220 x 0.85 = 31.17, below first
    // gear's limit of 40.33.
    EXPECT_NEAR(target[0], 31.1667f, 1e-3f);
    EXPECT_NEAR(target[4], 5 / 6.0f * 220.0f * 0.85f, 1e-3f);
}

TEST(GearTables, TablesAreResizedOnlyWhenTheGearCountChanges) {
    std::vector<float> top(6, -1.0f);
    std::vector<float> target{1, 2, 3, 4, 5};
    FillGearSpeedTables(6, 100.0f, 0.5f, false, top, target);
    EXPECT_EQ(target, (std::vector<float>{1, 2, 3, 4, 5}));  // hand-set shift points kept
    EXPECT_NEAR(top[5], 110.0f, 1e-4f);

    FillGearSpeedTables(3, 100.0f, 0.5f, false, top, target);
    EXPECT_EQ(top.size(), 3u);
    // Shrinking from five entries to two gives zeros, not the old 1 and 2, because the flag is
    // false and nothing refills a resized table.
    EXPECT_EQ(target, (std::vector<float>{0, 0}));
}

TEST(GearTables, OneGearHasNoShiftPointButAFirstGearTarget) {
    std::vector<float> top;
    std::vector<float> target{7.0f};
    FillGearSpeedTables(1, 200.0f, 1.5f, true, top, target);
    EXPECT_TRUE(target.empty());
    EXPECT_FLOAT_EQ(FirstGearTargetSpeed(target, 200.0f, 1.5f), 200.0f);  // threshold capped at 1
    EXPECT_FLOAT_EQ(FirstGearTargetSpeed(target, 200.0f, 0.85f), 170.0f);
    EXPECT_FLOAT_EQ(FirstGearTargetSpeed({42.0f}, 200.0f, 0.85f), 42.0f);
}

TEST(GearTables, TorqueCurvesHitTheirKeys) {
    const float m = 220.0f * 1.1f / 6.0f;
    const auto curves = MakeGearTorqueCurves(6, 220.0f, m);
    ASSERT_EQ(curves.size(), 6u);

    struct Case {
        int gear;
        float speed;
        float value;
    };
    // Above first gear the value at rest is 1 - 0.95 x gear / 6, so second starts at 0.683 and
    // sixth at 0.05.
    const Case cases[] = {
        {0, 0.0f, 2.0f},
        {0, m / 5.0f, 2.5f},
        {0, m, 0.0f},
        {0, m * 3.0f, 0.0f},  // holds the last value beyond the end
        {0, -20.0f, 2.0f},    // reversing reads the value at rest
        {1, 0.0f, 1.0f - 0.95f * 2.0f / 6.0f},
        {1, 220.0f * 0.75f / 6.0f, 1.0f - 0.5f / 6.0f},
        {1, 220.0f * 1.25f * 2.0f / 6.0f, 0.05f},
        {1, 2.0f * 2.0f / 6.0f * 220.0f, -3.0f},
        {5, 0.0f, 0.05f},
        {5, 220.0f * 1.25f, 0.05f},
        {5, 440.0f, -3.0f},
        {5, 1000.0f, -3.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(curves[c.gear].evaluate(c.speed), c.value, 1e-4f)
            << "gear " << c.gear << " at " << c.speed;
    }
    EXPECT_EQ(curves[0].length(), 3);
    EXPECT_EQ(curves[3].length(), 4);
}

// A negative count has to be raised to one before it sizes a vector, since as an unsigned size it
// would be huge.
TEST(GearTables, AGearCountBelowOneBuildsOneGear) {
    EXPECT_EQ(MakeGearTorqueCurves(0, 220.0f, 10.0f).size(), 1u);
    std::vector<float> top;
    std::vector<float> target;
    FillGearSpeedTables(-2, 220.0f, 0.85f, true, top, target);
    EXPECT_EQ(top.size(), 1u);
    EXPECT_TRUE(target.empty());
}

}  // namespace
