#pragma once

namespace engine::physics {

// Tyre friction as a function of slip: rises from 0 to extremumValue at extremumSlip (level
// there), eases to asymptoteValue at asymptoteSlip (level there) and holds it beyond. The
// result is a force per unit of load; stiffness scales it (0 = no grip).
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    constexpr bool operator==(const WheelFrictionCurve&) const = default;

    // Value at |slip|, without the stiffness. Finite for any fields, even degenerate ones.
    float evaluate(float slip) const;
    // Slope of the curve at zero slip (without the stiffness).
    float initialSlope() const;
    // Largest value the curve takes (without the stiffness).
    float peak() const;
};

// Suspension spring: force = spring * (compression - rest) + damper * compression speed, rest
// at targetPosition along the travel (0 = fully extended, 1 = fully compressed).
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    constexpr bool operator==(const JointSpring&) const = default;
};

}  // namespace engine::physics
