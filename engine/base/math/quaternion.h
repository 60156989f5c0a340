#pragma once

#include "engine/base/math/vector3.h"

namespace engine {

// Rotation as a unit quaternion. Left-handed, y up, z forward, degrees; a positive yaw turns +z
// towards +x, a positive pitch turns +z towards -y. The raw x, y, z, w are public.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // Rotation by z degrees about z, then x about x, then y about y (fixed axes):
    // q = qy * qx * qz.
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(const Vector3& degrees) {
        return euler(degrees.x, degrees.y, degrees.z);
    }
    // The Euler angles that give this rotation under euler(), each in [0, 360).
    Vector3 eulerAngles() const;

    static Quaternion angleAxis(float degrees, const Vector3& axis);
    // Rotation whose forward (+z) is 'forward' and whose up is as close to 'up' as possible.
    // A zero forward gives identity; an up parallel to forward picks another up.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Shortest rotation taking direction 'from' to direction 'to'.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);

    static constexpr float dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations, [0, 180].
    static float angle(const Quaternion& a, const Quaternion& b);
    static Quaternion inverse(const Quaternion& q);
    Quaternion normalized() const;
    void normalize() { *this = normalized(); }

    // Normalised linear interpolation the short way round, t clamped to [0, 1].
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    // Spherical interpolation the short way round, t clamped to [0, 1].
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Steps from 'from' towards 'to' by at most maxDegrees.
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    constexpr Quaternion operator*(const Quaternion& r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    Vector3 operator*(const Vector3& v) const;
    constexpr bool operator==(const Quaternion& o) const = default;
};

}  // namespace engine
