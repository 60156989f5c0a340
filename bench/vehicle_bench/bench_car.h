#pragma once

// The benchmark's car on both sides: a 1,500 kg box chassis (half extents 0.9, 0.5, 2.2) on
// four wheels of radius 0.35 and suspension 0.3 at x = +-0.8, z = 1.4 / -1.3, rear-driven,
// on a large static ground whose top is y = 0.

namespace vehicle_bench {

constexpr float kStep = 0.02f;
constexpr float kMass = 1500.0f;
constexpr float kHalfX = 0.9f;
constexpr float kHalfY = 0.5f;
constexpr float kHalfZ = 2.2f;
constexpr float kWheelRadius = 0.35f;
constexpr float kSuspension = 0.3f;
constexpr float kWheelX = 0.8f;
constexpr float kWheelY = -0.3f;
constexpr float kFrontZ = 1.4f;
constexpr float kRearZ = -1.3f;
constexpr float kStartHeight = 0.8f;
constexpr float kStartSpeed = 20.0f;
constexpr float kRearMotorTorque = 400.0f;  // N*m per rear wheel
constexpr float kCorneringSteer = 0.3f;     // rad
// The car goes back to its start every this many steps so it never leaves the ground.
constexpr int kStepsPerRun = 100;

}  // namespace vehicle_bench
