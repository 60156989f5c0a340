/*
 * Evaluates tyre grip as a smooth two-piece curve of slip, and gives its starting slope and peak
 * for the wheel's force solve. Each function cleans the fields as it reads them, so bad content
 * values cannot spread into the forces.
 */
#include "engine/physics/wheel_friction_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/finite.h"

namespace engine::physics {

namespace {

constexpr float kTinySlip = 1e-6f;

}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
    const float x = std::fabs(finiteOr(slip, 0.0f));
    if (x <= 0.0f) {
        return 0.0f;
    }
    const float xe = std::max(finiteOr(extremumSlip, 0.0f), 0.0f);
    const float ye = std::max(finiteOr(extremumValue, 0.0f), 0.0f);
    const float xa = finiteOr(asymptoteSlip, 0.0f);
    const float ya = std::max(finiteOr(asymptoteValue, 0.0f), 0.0f);
    if (x < xe) {
        // Rises with slope 2 ye / xe and arrives level at the extremum.
        const float u = x / xe;
        // With ye = 1 and xe = 0.4, slip 0.2 gives u = 0.5 and 0.75.
        return ye * u * (2.0f - u);
    }
    if (xa <= xe + kTinySlip) {
        return ye;  // no room to ease towards the asymptote: stay at the peak
    }
    if (x < xa) {
        const float v = (x - xe) / (xa - xe);
        return ye + (ya - ye) * v * v * (3.0f - 2.0f * v);
    }
    return ya;
}

float WheelFrictionCurve::initialSlope() const {
    // The floor on the slip keeps the division finite when extremumSlip is zero.
    const float xe = std::max(finiteOr(extremumSlip, 0.0f), 1e-3f);
    const float ye = std::max(finiteOr(extremumValue, 0.0f), 0.0f);
    return 2.0f * ye / xe;
}

float WheelFrictionCurve::peak() const {
    const float ye = std::max(finiteOr(extremumValue, 0.0f), 0.0f);
    const float xa = finiteOr(asymptoteSlip, 0.0f);
    const float xe = finiteOr(extremumSlip, 0.0f);
    const float ya = std::max(finiteOr(asymptoteValue, 0.0f), 0.0f);
    // evaluate() never reaches an asymptote at or before the extremum, so its value must not raise
    // the peak.
    return xa <= xe + kTinySlip ? ye : std::max(ye, ya);
}

}  // namespace engine::physics
