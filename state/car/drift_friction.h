#pragma once

#include "engine/physics/wheel_friction_curve.h"

// The drift handling's friction curves. In drift mode every wheel takes the drift shapes below;
// each physics step the values then fall with the car's sideways speed so the car slides more
// the faster it goes sideways.

// Extremum slip, extremum value, asymptote slip and asymptote value of the drift shapes.
inline constexpr engine::physics::WheelFrictionCurve kDriftForwardShape{0.25f, 1.0f, 0.8f, 0.5f};
inline constexpr engine::physics::WheelFrictionCurve kDriftSidewaysShape{0.4f, 1.0f, 0.5f, 0.75f};

// The curve with its four shape values replaced and its stiffness kept.
engine::physics::WheelFrictionCurve WithFrictionValues(engine::physics::WheelFrictionCurve curve,
                                                       float extremumSlip, float extremumValue,
                                                       float asymptoteSlip, float asymptoteValue);

// Bounds of the drift values of a wheel (the wheel's min/max forward and sideways stiffness).
struct DriftStiffnessBounds {
    float minForward = 0.75f;
    float maxForward = 1.0f;
    float minSideways = 0.75f;
    float maxSideways = 1.0f;
};

// Lowers the extremum and asymptote values of both curves by q = (sideways speed)^2 / 100, each
// held above the wheel's floor (fronts may lose more grip than rears); a rear wheel's sideways
// stiffness is halved.
void ApplyDriftValues(bool frontWheel, float q, const DriftStiffnessBounds& bounds,
                      engine::physics::WheelFrictionCurve& forward,
                      engine::physics::WheelFrictionCurve& sideways);
