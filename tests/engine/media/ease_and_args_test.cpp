/*
 * Checks the easing curves by name and the tables of named arguments that describe a tween. A
 * table is parsed into a spec once, and the position and rotation helpers then blend from a start
 * value by a given fraction.
 */
#include <gtest/gtest.h>

#include "engine/media/tween/arg_table.h"
#include "engine/media/tween/ease.h"

namespace engine {
namespace {

TEST(Ease, NamedCurvesHitTheirEndsAndMidpoints) {
    struct Case {
        const char* name;
        float half;
    };
    // Ease-out cubic at half time is 1 - 0.5^3 = 0.875; the in-out curves cross 0.5 by symmetry.
    const Case cases[] = {{"linear", 0.5f},         {"easeInQuad", 0.25f},
                          {"easeOutQuad", 0.75f},   {"easeInOutQuad", 0.5f},
                          {"easeOutCubic", 0.875f}, {"easeInOutCubic", 0.5f}};
    for (const Case& c : cases) {
        const auto ease = easeFromName(c.name);
        ASSERT_TRUE(ease.has_value()) << c.name;
        EXPECT_EQ(evaluateEase(*ease, 0.0f), 0.0f) << c.name;
        EXPECT_EQ(evaluateEase(*ease, 1.0f), 1.0f) << c.name;
        EXPECT_NEAR(evaluateEase(*ease, 0.5f), c.half, 1e-6f) << c.name;
    }
    EXPECT_FALSE(easeFromName("easeSideways").has_value());
}

TEST(ArgTable, OnlyNamedAxesMoveAndDefaultsApply) {
    std::vector<std::string> problems;
    const ArgTweenSpec spec = parseArgTable(
        {{"y", -200.0f}, {"time", 0.5f}, {"islocal", true}, {"easetype", "easeInOutCubic"}},
        &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(spec.isLocal);
    EXPECT_EQ(spec.ease, Ease::InOutCubic);
    EXPECT_EQ(spec.time, 0.5f);
    // x and z have no key, so they keep 3 and 7, while y goes halfway from 0 to -200.
    const Vector3 mid = argTweenPosition({3, 0, 7}, spec, 0.5f);
    EXPECT_EQ(mid, Vector3(3, -100, 7));

    const ArgTweenSpec plain = parseArgTable({{"x", 1}, {"colour", 2.0f}}, &problems);
    EXPECT_EQ(plain.ease, Ease::OutExpo);
    EXPECT_EQ(plain.time, 1.0f);
    EXPECT_FALSE(plain.isLocal);
    // The first parse added nothing to this shared list, so the one entry comes from "colour".
    EXPECT_EQ(problems.size(), 1u);
}

TEST(ArgTable, RotationTakesTheShortWayPerAxis) {
    const ArgTweenSpec spec = parseArgTable({{"y", -145.0f}, {"z", -10.0f}});
    // From yaw 170 to -145 (= 215) is 45 degrees forward, not 315 back.
    const Vector3 half = argTweenEuler({20, 170, 0}, spec, 0.5f);
    EXPECT_FLOAT_EQ(half.x, 20.0f);
    // The 0.5 is used as given, not put through the default curve: 170 + 45 / 2, left unwrapped
    // above 180.
    EXPECT_FLOAT_EQ(half.y, 192.5f);
    EXPECT_FLOAT_EQ(half.z, -5.0f);
}

}  // namespace
}  // namespace engine
