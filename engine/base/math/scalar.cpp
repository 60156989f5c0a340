/*
 * Moves a value towards a target like a critically damped spring, in a form that stays stable for
 * large time steps. smoothDampFactors supplies the per-step constants and smoothDamp applies them,
 * with the caller keeping velocity between calls.
 */
#include "engine/base/math/scalar.h"

namespace engine::math {

SmoothDampFactors smoothDampFactors(float smoothTime, float deltaTime) {
    // The floor keeps omega finite. The raised value is returned so that the caller's distance
    // limit uses it too.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x): with smoothTime 1 and deltaTime 0.5, x is 1 and decay is 1 / 2.715 =
    // 0.368.
    return {smoothTime, omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // No time has passed, so velocity is left alone as well.
    if (deltaTime <= 0.0f) {
        return current;
    }
    const auto [time, omega, decay] = smoothDampFactors(smoothTime, deltaTime);
    const float originalTarget = target;
    const float maxChange = maxSpeed * time;
    const float change = clamp(current - target, -maxChange, maxChange);
    // Aims at a point no further than maxChange away; the real target is kept for the overshoot
    // test.
    target = current - change;
    // Must be computed before velocity is overwritten, as it needs the old value.
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

}  // namespace engine::math
