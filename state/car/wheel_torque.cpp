/*
 * Computes drive, brake and steering values for one wheel from plain arguments, keeping no state
 * of its own. An empty optional means the function has no value for that wheel, which differs from
 * a torque of zero. The traction and anti-lock functions also report through a flag the caller
 * owns.
 */
#include "state/car/wheel_torque.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/scalar.h"

using engine::math::clamp;
using engine::math::clamp01;

std::optional<float> DriveTorque(WheelType type, WheelPosition position, float engineTorque,
                                 float biasedWheelTorque,
                                 bool applyEngineTorqueToExtraRearWheelColliders) {
    if (position == WheelPosition::ExtraRear) {
        if (applyEngineTorqueToExtraRearWheelColliders) {
            return engineTorque;
        }
        return std::nullopt;
    }
    if (position == WheelPosition::Other) {
        return std::nullopt;
    }
    const bool front = IsFrontWheel(position);
    switch (type) {
        case WheelType::FWD:
            return front ? std::optional<float>(engineTorque) : std::nullopt;
        case WheelType::RWD:
            return front ? std::nullopt : std::optional<float>(engineTorque);
        case WheelType::AWD:
            return engineTorque / 2.0f;
        // The bias is the rear share in percent: with torque 400 and bias 75, a front wheel gets
        // 100 and a rear wheel 300.
        case WheelType::BIASED:
            return front ? engineTorque * (100.0f - biasedWheelTorque) / 100.0f
                         : engineTorque * biasedWheelTorque / 100.0f;
    }
    return std::nullopt;
}

float TractionControlledTorque(float torque, float wheelRpm, float forwardSlip, float tcsStrength,
                               float engineTorque, bool& tcsAct) {
    // Below 100 rpm in either direction the torque passes through uncut, whatever the slip.
    if (std::fabs(wheelRpm) < 100.0f) {
        tcsAct = false;
        return torque;
    }
    const float correction = forwardSlip * torque * tcsStrength;
    // With torque 200, strength 1 and slip 0.5, the cut is 100, provided engineTorque is at least
    // that. For positive torque, slip from 0 to 0.25 changes nothing, and negative slip reduces
    // the torque without raising the flag.
    if (forwardSlip > 0.25f) {
        tcsAct = true;
        return torque - clamp(correction, 0.0f, engineTorque);
    }
    tcsAct = false;
    return torque + clamp(correction, -engineTorque, 0.0f);
}

float MotorTorqueFromEngine(float boostInput, float torque, float clutchInput, float gasInput,
                            float gearCurveValue, int direction) {
    const auto dir = static_cast<float>(direction);
    return boostInput * torque * (1.0f - clutchInput) * gasInput * gearCurveValue * dir;
}

std::optional<float> PedalBrakeTorque(WheelPosition position, float brakeTorque, float brakeInput,
                                      float handbrakeInput) {
    const bool rear = position == WheelPosition::RearLeft || position == WheelPosition::RearRight;
    // Past 0.1 the handbrake replaces the pedal entirely: rear wheels get up to 1.5 times the
    // brake torque and the rest get no value.
    if (handbrakeInput > 0.1f) {
        if (rear) {
            return brakeTorque * 1.5f * handbrakeInput;
        }
        return std::nullopt;
    }
    const float pedal = brakeTorque * clamp01(brakeInput);
    return IsFrontWheel(position) ? pedal : pedal / 2.0f;
}

std::optional<float> StabilityBrakeTorque(WheelPosition position, float brakeTorque,
                                          float espStrength, bool underSteering, bool overSteering,
                                          float frontSlip, float rearSlip) {
    std::optional<float> brake;
    // The sign of the slip picks the side. With torque 2000, strength 0.5 and front slip 0.2, the
    // right rear wheel gets 200 and the left rear gets zero, not an empty value.
    if (underSteering) {
        if (position == WheelPosition::RearLeft) {
            brake = brakeTorque * espStrength * std::max(-frontSlip, 0.0f);
        } else if (position == WheelPosition::RearRight) {
            brake = brakeTorque * espStrength * std::max(frontSlip, 0.0f);
        }
    }
    if (overSteering) {
        if (position == WheelPosition::FrontLeft) {
            brake = brakeTorque * espStrength * std::max(-rearSlip, 0.0f);
        } else if (position == WheelPosition::FrontRight) {
            brake = brakeTorque * espStrength * std::max(rearSlip, 0.0f);
        }
    }
    return brake;
}

float AntiLockBrakeTorque(float brake, float forwardSlip, float absThreshold, float handbrakeInput,
                          bool abs, bool& absAct) {
    // This exit leaves absAct as the caller had it.
    if (!abs || handbrakeInput > 0.1f) {
        return brake;
    }
    // The brake is a torque, so anything from 1 up counts as full and the test compares slip alone
    // with the threshold.
    if (std::fabs(forwardSlip) * clamp01(brake) >= absThreshold) {
        absAct = true;
        return 0.0f;
    }
    absAct = false;
    return brake;
}

float SteerAngleFor(float steerAngle, float steerInput, float driftAngle, bool applyCounterSteering,
                    int currentGear) {
    float angle = clamp(steerAngle * steerInput, -steerAngle, steerAngle);
    // Added after the clamp, so the result can pass steerAngle: 40 at full input with a drift
    // angle of 5 gives 45.
    if (applyCounterSteering && currentGear != 0) {
        angle += driftAngle;
    }
    return angle;
}
