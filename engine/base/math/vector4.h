/*
 * Provides a plain four-component float vector with componentwise arithmetic, length, dot product
 * and a clamped blend. Its w is treated like the other three components, with no special meaning
 * in any operation.
 */
#pragma once

#include <cmath>

#include "engine/base/math/scalar.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    constexpr Vector4 operator+(const Vector4& o) const {
        return {x + o.x, y + o.y, z + o.z, w + o.w};
    }
    constexpr Vector4 operator-(const Vector4& o) const {
        return {x - o.x, y - o.y, z - o.z, w - o.w};
    }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    // A zero divisor is not caught and yields infinities or NaN.
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    // Exact equality per component, with no tolerance for rounding.
    constexpr bool operator==(const Vector4& o) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    static constexpr float dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Vector4 lerp(const Vector4& a, const Vector4& b, float t) {
        // t is held to [0, 1], so the blend stays between a and b; at t = 1 rounding in a + (b -
        // a) can still leave a tiny difference from b.
        return a + (b - a) * math::clamp01(t);
    }
};

}  // namespace engine
