/*
 * Provides a two-component float vector for positions and directions, with componentwise
 * arithmetic and the usual geometric helpers. Lengths, distances and unit vectors all come from
 * sqrMagnitude, and the helpers that divide by a length first handle one that is zero or nearly
 * so. Angles go in and out as degrees.
 */
#pragma once

#include <cmath>

#include "engine/base/math/scalar.h"

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // s is not checked: dividing by zero gives infinities or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // The sum is complete before it is assigned, so v += v works; the other compound operators
    // follow the same pattern.
    constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    // Exact comparison: a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vector2& o) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector, or the zero vector when the length is 1e-5 or less.
    Vector2 normalized() const {
        const float m = magnitude();
        // Below this length the direction is mostly rounding noise. (3, 4) has length 5 and gives
        // (0.6, 0.8).
        return m > 1e-5f ? *this / m : zero();
    }
    void normalize() { *this = normalized(); }

    static constexpr float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 scale(const Vector2& a, const Vector2& b) {
        return {a.x * b.x, a.y * b.y};
    }
    static float distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static Vector2 lerp(const Vector2& a, const Vector2& b, float t) {
        return lerpUnclamped(a, b, math::clamp01(t));
    }
    // Extrapolates for t outside [0, 1]: t = 2 from (0, 0) to (1, 0) gives (2, 0).
    static constexpr Vector2 lerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return a + (b - a) * t;
    }
    static Vector2 moveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
        const Vector2 d = target - current;
        const float sq = d.sqrMagnitude();
        // The zero test prevents 0 / 0 in the last line. The sign test is needed because squaring
        // would make a negative maxDelta look like a reach; such a value moves away from the
        // target instead.
        if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) {
            return target;
        }
        // From (0, 0) to (3, 4) with maxDelta 2.5 the step is (0.6, 0.8) * 2.5 = (1.5, 2).
        return current + d / std::sqrt(sq) * maxDelta;
    }
    // Unsigned angle between the two directions in degrees, [0, 180]; 0 if either is ~zero.
    static float angle(const Vector2& from, const Vector2& to) {
        // One square root of the product replaces two separate lengths.
        const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) {
            return 0.0f;
        }
        // Rounding can take the ratio slightly past 1 for parallel vectors, and acos would then
        // return NaN.
        return std::acos(math::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * math::kRadToDeg;
    }
    // Signed angle in degrees, positive counter-clockwise.
    static float signedAngle(const Vector2& from, const Vector2& to) {
        const float a = angle(from, to);
        // The expression is the z part of the cross product: from (1, 0) to (0, 1) it is 1, giving
        // +90. When it is zero the angle stays positive.
        return from.x * to.y - from.y * to.x < 0.0f ? -a : a;
    }
};

constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

}  // namespace engine
