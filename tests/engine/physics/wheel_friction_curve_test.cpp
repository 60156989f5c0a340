#include "engine/physics/wheel_friction_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

TEST(WheelFrictionCurveTest, PassesThroughItsKeyPointsLevelAndMonotoneToThePeak) {
    const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    EXPECT_EQ(c.evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.4f), 1.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.8f), 0.5f);
    EXPECT_FLOAT_EQ(c.evaluate(5.0f), 0.5f);
    EXPECT_FLOAT_EQ(c.evaluate(-0.4f), 1.0f);  // symmetric in the slip's sign
    float last = 0.0f;
    for (float s = 0.01f; s <= 0.4f; s += 0.01f) {
        EXPECT_GE(c.evaluate(s), last);
        last = c.evaluate(s);
    }
    // Level at both ends of the fall.
    EXPECT_NEAR(c.evaluate(0.401f), 1.0f, 1e-4f);
    EXPECT_NEAR(c.evaluate(0.799f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(c.peak(), 1.0f);
    EXPECT_FLOAT_EQ(c.initialSlope(), 5.0f);
}

TEST(WheelFrictionCurveTest, DegenerateFieldsGiveFiniteValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const WheelFrictionCurve cases[] = {
        {0.0f, 1.0f, 0.0f, 0.5f, 1.0f},  // zero slips
        {0.5f, 1.0f, 0.3f, 0.8f, 1.0f},  // asymptote before the extremum
        {nan, nan, nan, nan, nan},
        {0.4f, -1.0f, 0.8f, -2.0f, 1.0f},  // negative values
    };
    for (const WheelFrictionCurve& c : cases) {
        for (float s : {0.0f, 0.1f, 0.3f, 0.5f, 1.0f, 10.0f, nan}) {
            const float v = c.evaluate(s);
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, 0.0f);
        }
        EXPECT_TRUE(std::isfinite(c.peak()));
        EXPECT_TRUE(std::isfinite(c.initialSlope()));
    }
    // An asymptote slip before the extremum holds the peak value.
    EXPECT_FLOAT_EQ(cases[1].evaluate(2.0f), 1.0f);
}

}  // namespace
}  // namespace engine::physics
