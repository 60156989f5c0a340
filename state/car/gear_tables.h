#pragma once

#include <vector>

#include "engine/base/math/curve.h"

// The gearbox's speed tables and the generated torque curve of each gear. Speeds are in km/h,
// curve values are factors of the engine torque.

// Sizes maxSpeedForGear to totalGears entries and targetSpeedForGear to totalGears - 1 (both
// remade only when their length is wrong), then writes every top speed and, when autoTargets is
// set, every upshift speed. totalGears must be at least 1.
void FillGearSpeedTables(int totalGears, float maxspeed, float gearShiftingThreshold,
                         bool autoTargets, std::vector<float>& maxSpeedForGear,
                         std::vector<float>& targetSpeedForGear);

// One torque curve per gear: first gear pulls hard up to a fifth of its top speed and fades to
// nothing at it; higher gears start weaker and carry further. firstGearTopSpeed is entry 0 of
// the top-speed table. totalGears must be at least 1.
std::vector<engine::Curve> MakeGearTorqueCurves(int totalGears, float maxspeed,
                                                float firstGearTopSpeed);

// The upshift speed of gear 0 even when there is no second gear to shift to.
float FirstGearTargetSpeed(const std::vector<float>& targetSpeedForGear, float maxspeed,
                           float gearShiftingThreshold);
