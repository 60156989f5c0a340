/*
 * Provides the three-component float vector that the quaternion code builds on, with componentwise
 * arithmetic, products, projections and bounded steps. Helpers that need a direction divide by a
 * length and first deal with one near zero, mostly by returning a zero vector or a zero angle.
 * Callers such as Quaternion::lookRotation test for that exact zero. The damped smoothing is
 * declared here and defined in the source file, while the rest is inline.
 */
#pragma once

#include <cmath>

#include "engine/base/math/scalar.h"

namespace engine {

// x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    // The right side is built in full before the assignment, so an operand may be the vector
    // itself.
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    // Exact component equality; use approximately() for tolerant comparison.
    constexpr bool operator==(const Vector3& o) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector, or the zero vector when the length is 1e-5 or less.
    Vector3 normalized() const {
        const float m = magnitude();
        // The fallback is exactly zero, so a caller can detect a missing direction with
        // sqrMagnitude() == 0.
        return m > 1e-5f ? *this / m : zero();
    }
    void normalize() { *this = normalized(); }

    // 0 is x, 1 is y and every other index reaches z, so callers must keep i within 0 to 2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    static constexpr float dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Swapping the operands flips the sign. With these axes, right cross up is forward and up
    // cross forward is right.
    static constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 lerp(const Vector3& a, const Vector3& b, float t) {
        return lerpUnclamped(a, b, math::clamp01(t));
    }
    // t is used as given, so values outside [0, 1] extend the line beyond a or b.
    static constexpr Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return a + (b - a) * t;
    }
    static Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        const Vector3 d = target - current;
        const float sq = d.sqrMagnitude();
        // A target within reach is returned exactly, which lets repeated steps end on it. The zero
        // test avoids 0 / 0 below, and the sign test stops a negative maxDelta from passing once
        // squared.
        if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) {
            return target;
        }
        // The unit direction times maxDelta; a negative maxDelta therefore steps away from the
        // target.
        return current + d / std::sqrt(sq) * maxDelta;
    }
    // Unsigned angle between the two directions in degrees, [0, 180]; 0 if either is ~zero.
    static float angle(const Vector3& from, const Vector3& to) {
        // Multiplying the squared lengths first needs only one square root, and the inputs need
        // not be unit vectors.
        const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) {
            return 0.0f;
        }
        // The clamp keeps rounding error from taking acos out of its domain and returning NaN.
        return std::acos(math::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * math::kRadToDeg;
    }
    // Angle from 'from' to 'to' in degrees, signed by the turn about axis.
    static float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        const float a = angle(from, to);
        // Only the side of the axis matters, not its length. From forward to right about up the
        // cross product is (0, 1, 0), so the angle is +90, the same sense as a positive yaw.
        return dot(axis, cross(from, to)) < 0.0f ? -a : a;
    }
    // Part of v that lies along onNormal, which may have any length since its square is divided
    // out. Projecting (3, 4, 0) on (2, 0, 0) gives 6 / 4 = 1.5 times the normal, or (3, 0, 0).
    static Vector3 project(const Vector3& v, const Vector3& onNormal) {
        const float sq = onNormal.sqrMagnitude();
        // A direction this short cannot be divided by reliably, so nothing is projected on it.
        if (sq < 1e-15f) {
            return zero();
        }
        return onNormal * (dot(v, onNormal) / sq);
    }
    // Removes the part of v along the normal. A normal near zero projects to zero, so v comes back
    // unchanged.
    static Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        return v - project(v, planeNormal);
    }
    // The normal must have unit length, as it is not divided out; its sign does not matter. (1,
    // -1, 0) against (0, 1, 0) has dot -1 and becomes (1, 1, 0).
    static Vector3 reflect(const Vector3& direction, const Vector3& normal) {
        return direction - normal * (2.0f * dot(normal, direction));
    }
    // Chosen per component, so the result can differ from both inputs: (1, 5, 0) and (2, 3, 0)
    // give (1, 3, 0). That suits growing the low corner of a box, as max does for the high corner.
    static Vector3 min(const Vector3& a, const Vector3& b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Vector3 max(const Vector3& a, const Vector3& b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    static Vector3 clampMagnitude(const Vector3& v, float maxLength) {
        const float sq = v.sqrMagnitude();
        // Comparing squares skips the square root for vectors already short enough. A zero vector
        // does not enter the branch, so the division has a non-zero length, and an infinite
        // maxLength leaves finite vectors as they are.
        if (sq > maxLength * maxLength) {
            // (3, 4, 0) limited to 2.5 becomes (0.6, 0.8, 0) * 2.5 = (1.5, 2, 0).
            return v / std::sqrt(sq) * maxLength;
        }
        return v;
    }
    // Critically damped smoothing as math::smoothDamp; maxSpeed limits the whole vector.
    static Vector3 smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

// Each component within math::approximately, or within tolerance when one is given.
inline bool approximately(const Vector3& a, const Vector3& b, float tolerance) {
    // The tolerance is absolute and inclusive, applied per axis rather than to the distance. A NaN
    // difference fails the test.
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

}  // namespace engine
