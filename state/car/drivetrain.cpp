/*
 * Computes engine revolutions and clutch position from values passed in, keeping no state between
 * calls. The wheel factor and idle throttle feed the raw revolutions, which are then smoothed; the
 * clutch target and the rev limiter's answer feed the clutch step.
 */
#include "state/car/drivetrain.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/scalar.h"

using engine::math::clamp;
using engine::math::clamp01;

float WheelDriveFactor(float clutchInput, float leftWheelSpeed, float rightWheelSpeed,
                       int direction, float gearTopSpeed) {
    if (gearTopSpeed <= 0.0f) {
        return 0.0f;
    }
    // Wheels at 40 and 60 against a top speed of 100 give 0.5; rolling against the direction
    // clamps to 0.
    const float share =
        (leftWheelSpeed + rightWheelSpeed) * static_cast<float>(direction) * 0.5f / gearTopSpeed;
    return (1.0f - clutchInput) * clamp01(share);
}

float StepRawEngineRpm(float rawEngineRPM, float maxEngineRPM, float engineInertia, float gasInput,
                       float clutchInput, float idleInput, float wheelFactor, float fuelInput) {
    const float top = maxEngineRPM * 1.1f;
    // Gas counts by how far the clutch is open; with it closed, the wheels set the revolutions
    // instead.
    const float target = top * clamp01(gasInput * clutchInput + idleInput + wheelFactor);
    float raw = engine::math::moveTowards(rawEngineRPM, target, engineInertia * 100.0f);
    raw = clamp(raw, 0.0f, top);
    return raw * fuelInput;
}

float SmoothEngineRpm(float engineRPM, float rawEngineRPM, float maxEngineRPM, float fixedDt) {
    const float s = 5.0f * fixedDt;
    const float load = maxEngineRPM > 0.0f ? clamp01(rawEngineRPM / maxEngineRPM) : 1.0f;
    // With a 0.02 s step s is 0.1, so the share of the gap closed runs from 0.1 at no revolutions
    // to 1 at the maximum.
    return engineRPM + (rawEngineRPM - engineRPM) * clamp01(s + (10.0f * s - s) * load);
}

float IdleInput(bool engineRunning, float engineRPM, float minEngineRPM) {
    if (!engineRunning) {
        return 0.0f;
    }
    if (minEngineRPM <= 0.0f) {
        return 0.0f;
    }
    // With a minimum of 800, 600 rpm gives 0.25.
    return 1.0f - clamp01(engineRPM / minEngineRPM);
}

float ClutchTarget(int currentGear, bool useClutchMarginAtFirstGear, float launched, float gasInput,
                   float clutchInertia, float rearWheelSpeed, float firstGearTargetSpeed,
                   bool changingGear) {
    if (currentGear != 0) {
        return changingGear ? 1.0f : 0.0f;
    }
    if (useClutchMarginAtFirstGear && launched < 0.25f) {
        return 1.0f;
    }
    const float progress =
        firstGearTargetSpeed > 0.0f ? rearWheelSpeed / firstGearTargetSpeed : 1.0f;
    // With inertia 0.25 and half the target speed reached, bite is 0.125; full gas goes there,
    // half gas to 0.5625, no gas stays at 1.
    const float bite = clutchInertia * (1.0f - clamp01(progress));
    return 1.0f + (bite - 1.0f) * std::min(std::fabs(gasInput), 1.0f);
}

constexpr float kClutchSettled = 1e-6f;

float StepClutch(float clutchInput, float target, float fixedDt, bool cutGas, float handbrakeInput,
                 bool neutralHeld) {
    float clutch = clutchInput + (target - clutchInput) * clamp01(5.0f * fixedDt);
    // Closing by a fraction of the gap stalls a few float steps short of the target, which
    // would leak a sliver of torque through a clutch that should be fully open.
    if (std::fabs(target - clutch) < kClutchSettled) {
        clutch = target;
    }
    // Opens at once, skipping the smoothing above; closing afterwards is gradual again.
    if (cutGas || handbrakeInput >= 0.1f) {
        clutch = 1.0f;
    }
    if (neutralHeld) {
        clutch = 1.0f;
    }
    return clamp01(clutch);
}

// Pass the previous answer back as cutGas. With a limit of 7000 the cut starts at 7350 and lasts
// until the revolutions fall below 7000.
bool RevLimiterCut(bool cutGas, bool useRevLimiter, float engineRPM, float maxEngineRPM) {
    if (useRevLimiter && engineRPM >= maxEngineRPM * 1.05f) {
        return true;
    }
    if (engineRPM < maxEngineRPM) {
        return false;
    }
    return cutGas;
}
