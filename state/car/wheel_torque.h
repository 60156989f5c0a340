#pragma once

#include <optional>

// Drive, brake and steering values of one wheel, from the car's drive type, inputs and aids.

enum class WheelType { FWD = 0, RWD = 1, AWD = 2, BIASED = 3 };

// Where a wheel sits on its car; every wheel that is not one of the four named ones is Other
// (an extra rear wheel is ExtraRear).
enum class WheelPosition { FrontLeft, FrontRight, RearLeft, RearRight, ExtraRear, Other };

inline bool IsFrontWheel(WheelPosition p) {
    return p == WheelPosition::FrontLeft || p == WheelPosition::FrontRight;
}

// The engine torque this wheel is given by the drive type, or nothing for a wheel the drive type
// leaves alone (its motor torque keeps its last value).
std::optional<float> DriveTorque(WheelType type, WheelPosition position, float engineTorque,
                                 float biasedWheelTorque,
                                 bool applyEngineTorqueToExtraRearWheelColliders);

// Traction control: above 100 rpm a spinning wheel (forward slip over 0.25) loses torque in
// proportion to its slip; a gripping one gets the (negative) correction. tcsAct reports the cut.
float TractionControlledTorque(float torque, float wheelRpm, float forwardSlip, float tcsStrength,
                               float engineTorque, bool& tcsAct);

// The motor torque of the collider for a wheel torque T after the aids.
float MotorTorqueFromEngine(float boostInput, float torque, float clutchInput, float gasInput,
                            float gearCurveValue, int direction);

// Pedal and handbrake braking: the rears take 1.5 x the brake torque x handbrake while it is
// pulled (fronts unchanged: nothing); otherwise the fronts take the full pedal, the rest half.
std::optional<float> PedalBrakeTorque(WheelPosition position, float brakeTorque, float brakeInput,
                                      float handbrakeInput);

// Single-wheel braking of the stability aid, or nothing for wheels it leaves alone.
std::optional<float> StabilityBrakeTorque(WheelPosition position, float brakeTorque,
                                          float espStrength, bool underSteering, bool overSteering,
                                          float frontSlip, float rearSlip);

// Anti-lock: a wheel whose forward slip (scaled by the brake, capped at 1) reaches the threshold
// loses its brake torque. absAct reports it. Only while the handbrake is not pulled.
float AntiLockBrakeTorque(float brake, float forwardSlip, float absThreshold, float handbrakeInput,
                          bool abs, bool& absAct);

// The front wheels' steer angle in degrees, with the drift counter-steer when in a forward gear
// other than the first.
float SteerAngleFor(float steerAngle, float steerInput, float driftAngle, bool applyCounterSteering,
                    int currentGear);
