/*
 * Applies the damped smoothing of math::smoothDamp to a vector, sharing its factors. Distance
 * limit and overshoot test work on whole vectors, so the path does not depend on the axes.
 */
#include "engine/base/math/vector3.h"

namespace engine {

Vector3 Vector3::smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The speed limit applies to the whole vector, not per axis.
    if (deltaTime <= 0.0f) {
        return current;
    }
    const auto [time, omega, decay] = math::smoothDampFactors(smoothTime, deltaTime);
    const Vector3 originalTarget = target;
    // Shortens the offset without turning it: 10 units away with maxSpeed 2 and smoothTime 1
    // leaves a length of 2.
    const Vector3 change = clampMagnitude(current - target, maxSpeed * time);
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    // Uses temp, which was built from the old velocity, so the two lines cannot swap.
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Positive when the output lies beyond the target as seen from current. It then stops on the
    // target with no velocity left to carry it past on the next call.
    if (dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = zero();
    }
    return output;
}

}  // namespace engine
