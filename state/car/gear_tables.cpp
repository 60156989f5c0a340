/*
 * Builds the gearbox's speed tables and one torque curve per gear from the top speed and gear
 * count. Gears are spaced evenly, gear i reaching (i + 1) / n of the top speed.
 */
#include "state/car/gear_tables.h"

#include <cstddef>
#include <utility>

#include "engine/base/math/scalar.h"

using engine::math::clamp01;

void FillGearSpeedTables(int totalGears, float maxspeed, float gearShiftingThreshold,
                         bool autoTargets, std::vector<float>& maxSpeedForGear,
                         std::vector<float>& targetSpeedForGear) {
    // At least one gear, so the unsigned gears - 1 below cannot wrap around.
    const auto gears = static_cast<std::size_t>(totalGears < 1 ? 1 : totalGears);
    if (maxSpeedForGear.size() != gears) {
        maxSpeedForGear.assign(gears, 0.0f);
    }
    if (targetSpeedForGear.size() != gears - 1) {
        // A list of the wrong length loses its hand-set speeds, and without autoTargets they stay
        // zero.
        targetSpeedForGear.assign(gears - 1, 0.0f);
    }
    const float n = static_cast<float>(gears);
    for (std::size_t i = 0; i < gears; ++i) {
        // With 5 gears and a maxspeed of 200, the first gear tops out at 44 and the last at 220.
        maxSpeedForGear[i] = clamp01(static_cast<float>(i + 1) / n) * maxspeed * 1.1f;
    }
    if (!autoTargets) {
        return;
    }
    for (std::size_t i = 0; i + 1 < gears; ++i) {
        targetSpeedForGear[i] =
            clamp01(static_cast<float>(i + 1) / n) * maxspeed * clamp01(gearShiftingThreshold);
    }
}

std::vector<engine::Curve> MakeGearTorqueCurves(int totalGears, float maxspeed,
                                                float firstGearTopSpeed) {
    const int gears = totalGears < 1 ? 1 : totalGears;
    const float n = static_cast<float>(gears);
    std::vector<engine::Curve> curves;
    curves.reserve(static_cast<std::size_t>(gears));
    for (int g = 0; g < gears; ++g) {
        engine::Curve curve({engine::Keyframe{0.0f, 1.0f}});
        if (g == 0) {
            curve.moveKey(0, engine::Keyframe{0.0f, 2.0f});
            // For a top speed of 44 the factor goes from 2 at rest to 2.5 at 8.8 and 0 at 44.
            curve.addKey(firstGearTopSpeed / 5.0f, 2.5f);
            curve.addKey(firstGearTopSpeed, 0.0f);
        } else {
            const float share = clamp01(static_cast<float>(g) / n);
            const float nextShare = clamp01(static_cast<float>(g + 1) / n);
            // Second of 5 gears at maxspeed 200: 0.62 at rest, 0.9 at 30, 0.05 at 100 and -3 at
            // 160, so torque turns negative well past the gear's range.
            curve.moveKey(0, engine::Keyframe{0.0f, 1.0f - 0.95f * nextShare});
            curve.addKey(share * maxspeed * 0.75f, 1.0f - 0.5f * share);
            curve.addKey(nextShare * maxspeed * 1.25f, 0.05f);
            curve.addKey(2.0f * nextShare * maxspeed, -3.0f);
        }
        curves.push_back(std::move(curve));
    }
    return curves;
}

float FirstGearTargetSpeed(const std::vector<float>& targetSpeedForGear, float maxspeed,
                           float gearShiftingThreshold) {
    if (!targetSpeedForGear.empty()) {
        return targetSpeedForGear[0];
    }
    // A single gear has an empty target table; maxspeed 200 with threshold 0.8 then gives 160.
    return maxspeed * clamp01(gearShiftingThreshold);
}
