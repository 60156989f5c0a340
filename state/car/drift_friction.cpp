/*
 * Shapes the wheel friction curves for drifting: one helper swaps a curve's shape values, the
 * other lowers them as q grows.
 */
#include "state/car/drift_friction.h"

#include "engine/base/math/scalar.h"

using engine::math::clamp;
using engine::physics::WheelFrictionCurve;

WheelFrictionCurve WithFrictionValues(WheelFrictionCurve curve, float extremumSlip,
                                      float extremumValue, float asymptoteSlip,
                                      float asymptoteValue) {
    curve.extremumSlip = extremumSlip;
    curve.extremumValue = extremumValue;
    curve.asymptoteSlip = asymptoteSlip;
    curve.asymptoteValue = asymptoteValue;
    return curve;
}

void ApplyDriftValues(bool frontWheel, float q, const DriftStiffnessBounds& bounds,
                      WheelFrictionCurve& forward, WheelFrictionCurve& sideways) {
    const float forwardFloor = frontWheel ? 0.1f : 0.75f;
    const float sidewaysFloor = frontWheel ? 0.5f : 0.45f;
    // For a front wheel with default bounds, q = 0.25 gives a forward extremum of 0.75 and an
    // asymptote of 0.625.
    forward.extremumValue = clamp(1.0f - q, forwardFloor, bounds.maxForward);
    forward.asymptoteValue = clamp(0.75f - q / 2.0f, forwardFloor, bounds.minForward);
    sideways.extremumValue = clamp(1.0f - q, sidewaysFloor, bounds.maxSideways);
    sideways.asymptoteValue = clamp(0.75f - q / 2.0f, sidewaysFloor, bounds.minSideways);
    if (!frontWheel) {
        // Scales the value passed in, so hand over a fresh stiffness each step; reusing the result
        // would give 0.5, then 0.25.
        sideways.stiffness *= 0.5f;
    }
}
