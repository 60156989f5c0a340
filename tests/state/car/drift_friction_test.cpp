/*
 * Checks the drift grip arithmetic on bare friction curves, with no car or scene.
 * WithFrictionValues builds the curves, and ApplyDriftValues then rewrites their values and the
 * sideways stiffness in place from the squared sideways speed.
 */
#include "state/car/drift_friction.h"

#include <gtest/gtest.h>

namespace {

using engine::physics::WheelFrictionCurve;

TEST(DriftFriction, ValuesFallWithSidewaysSpeed) {
    struct Case {
        float sidewaysSpeed;
        bool front;
        float fwdExtremum, fwdAsymptote, sideExtremum, sideAsymptote, sideStiffness;
    };
    const Case cases[] = {
        {10.0f, true, 0.1f, 0.25f, 0.5f, 0.5f, 1.0f},
        {10.0f, false, 0.75f, 0.75f, 0.45f, 0.45f, 0.5f},
        {5.0f, true, 0.75f, 0.625f, 0.75f, 0.625f, 1.0f},
        {5.0f, false, 0.75f, 0.75f, 0.75f, 0.625f, 0.5f},
        {0.0f, true, 1.0f, 0.75f, 1.0f, 0.75f, 1.0f},
        {30.0f, true, 0.1f, 0.1f, 0.5f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        WheelFrictionCurve forward = WithFrictionValues({}, 0.25f, 1.0f, 0.8f, 0.5f);
        WheelFrictionCurve sideways = WithFrictionValues({}, 0.4f, 1.0f, 0.5f, 0.75f);
        // At 5 m/s q is 0.25, so extremum values become 1 − 0.25 = 0.75 and asymptote values 0.75
        // − 0.125 = 0.625, unless a floor is higher. At 30 m/s q is 9 and only floors remain.
        const float q = c.sidewaysSpeed * c.sidewaysSpeed / 100.0f;
        ApplyDriftValues(c.front, q, DriftStiffnessBounds{}, forward, sideways);
        EXPECT_FLOAT_EQ(forward.extremumValue, c.fwdExtremum) << c.sidewaysSpeed << c.front;
        EXPECT_FLOAT_EQ(forward.asymptoteValue, c.fwdAsymptote) << c.sidewaysSpeed << c.front;
        EXPECT_FLOAT_EQ(sideways.extremumValue, c.sideExtremum) << c.sidewaysSpeed << c.front;
        EXPECT_FLOAT_EQ(sideways.asymptoteValue, c.sideAsymptote) << c.sidewaysSpeed << c.front;
        EXPECT_FLOAT_EQ(sideways.stiffness, c.sideStiffness);
        EXPECT_FLOAT_EQ(forward.stiffness, 1.0f);
        EXPECT_FLOAT_EQ(forward.extremumSlip, 0.25f);  // slips untouched
        EXPECT_FLOAT_EQ(sideways.asymptoteSlip, 0.5f);
    }
}

TEST(DriftFriction, FloorWinsOverAnInvertedBound) {
    WheelFrictionCurve forward;
    WheelFrictionCurve sideways;
    DriftStiffnessBounds bounds;
    // The bound would hold the value at 0.05, under the floor. When the two conflict the floor
    // decides, so the front wheels keep some grip.
    bounds.minForward = 0.05f;  // below the front floor of 0.1
    ApplyDriftValues(true, 0.0f, bounds, forward, sideways);
    EXPECT_FLOAT_EQ(forward.asymptoteValue, 0.1f);
}

TEST(DriftFriction, WithFrictionValuesKeepsStiffness) {
    // The stiffness of 0.3 differs from the usual 1, so a reset to the default would be noticed.
    WheelFrictionCurve curve{0.4f, 1.0f, 0.8f, 0.5f, 0.3f};
    const WheelFrictionCurve changed = WithFrictionValues(curve, 1, 2, 3, 4);
    EXPECT_EQ(changed, (WheelFrictionCurve{1, 2, 3, 4, 0.3f}));
}

}  // namespace
