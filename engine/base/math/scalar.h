#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/error.h"

// Scalar helpers used across the game's formulas. Angles are in degrees.
namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Clamp where the lower bound wins when lo > hi (the result is then always lo). NaN gives lo.
template <typename T>
constexpr T clamp(T value, T lo, T hi) {
    return std::max(lo, std::min(value, hi));
}

inline float clamp01(float value) {
    return clamp(value, 0.0f, 1.0f);
}

// Linear interpolation with t clamped to [0, 1].
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float inverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return clamp01((value - a) / (b - a));
}

// Steps current towards target by at most maxDelta, never overshooting.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

// Wraps t into [0, length].
inline float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

// Interpolates angles the shortest way round, t clamped.
inline float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

// Equal within a relative tolerance of 1e-6, or a tiny absolute one near zero.
inline bool approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

inline float sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

inline std::int32_t floorToInt(float value) {
    return toIntSaturating(std::floor(value));
}
inline std::int32_t ceilToInt(float value) {
    return toIntSaturating(std::ceil(value));
}

// Round half to even of a value already formed in float32 (pass the float product, e.g.
// roundHalfToEven(price * 0.5f)): widened to double, then rounded to nearest with ties to even
// (12.5 -> 12, 13.5 -> 14).
inline float roundHalfToEven(float product) {
    return static_cast<float>(std::nearbyint(static_cast<double>(product)));
}
inline std::int32_t roundHalfToEvenToInt(float product) {
    return toIntDefined(std::nearbyint(static_cast<double>(product)));
}

// The per-call factors of critical damping: omega = 2 / smoothTime and the closed-form decay
// 1 / (1 + x + 0.48 x^2 + 0.235 x^3) with x = omega * deltaTime. smoothTime is at least 1e-4.
struct SmoothDampFactors {
    float smoothTime;
    float omega;
    float decay;
};
SmoothDampFactors smoothDampFactors(float smoothTime, float deltaTime);

// Critically damped smoothing towards target. velocity carries between calls; the change per
// call is limited to maxSpeed * smoothTime.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

}  // namespace engine::math
