/*
 * Builds, blends, measures and applies rotations held as quaternions. Inputs in degrees become
 * half-angle sines and cosines, and directions become an orthonormal basis or a cross product.
 * normalized() is the common exit: it turns an unusable length into identity, so most builders and
 * blends end in it. eulerAngles, angle and slerpUnclamped also normalise what they are given,
 * while inverse and the vector product work on the raw components. rotateTowards chains angle and
 * slerpUnclamped.
 */
#include "engine/base/math/quaternion.h"

#include <cmath>

namespace engine {

namespace {

// Maps an angle into [0, 360): -90 becomes 270 and 725 becomes 5. fmod keeps the sign of its
// input, hence the added turn for negatives.
float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    // fmod of a tiny negative value can round up to exactly 360.
    if (d >= 360.0f) {
        d = 0.0f;
    }
    return d;
}

// Rotation from an orthonormal basis given as its columns (right, up, forward).
Quaternion fromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch recovers one component from a square root and divides the rest by it, with s
    // equal to four times that component. Choosing w for a positive trace, else the largest
    // diagonal entry, keeps s well away from zero. A half turn about y has diagonal (-1, 1, -1),
    // so the m11 branch runs with s = 4 and gives (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    // A quaternion stores the sine and cosine of half the angle, so a yaw of 90 gives y = w = sin
    // 45 = 0.7071.
    const float hx = xDeg * math::kDegToRad * 0.5f;
    const float hy = yDeg * math::kDegToRad * 0.5f;
    const float hz = zDeg * math::kDegToRad * 0.5f;
    const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    // The rightmost factor acts first. eulerAngles reads its matrix in this same order, so the two
    // must change together.
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    // Rows of the rotation matrix R = Ry * Rx * Rz that the angles are read from.
    const Quaternion q = normalized();
    // Widened to double because the 1 - 2(...) terms below lose digits when they cancel.
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    const double m12 = 2.0 * (qy * qz - qw * qx);  // -sin(x)
    // Rounding can push the sine just past 1, where asin would return NaN.
    const double sx = std::clamp(-m12, -1.0, 1.0);
    double ax, ay, az;
    // The limit lies about 0.06 degrees from vertical. Beyond it cos(x) is nearly zero, and the
    // atan2 arguments, which all carry that factor, would be mostly noise.
    if (std::fabs(sx) < 0.9999995) {
        const double m02 = 2.0 * (qx * qz + qw * qy);
        const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
        const double m10 = 2.0 * (qx * qy + qw * qz);
        const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
        // asin keeps pitch within 90 degrees of level, so cos(x) is positive and cancels out of
        // both atan2 calls. A pitch built outside that range returns as an equivalent triple:
        // euler(100, 0, 0) reads back as (80, 180, 180).
        ax = std::asin(sx);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: roll and yaw share an axis, put it all in yaw.
        const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        const double m20 = 2.0 * (qx * qz - qw * qy);
        ax = sx > 0 ? 3.14159265358979323846 / 2 : -3.14159265358979323846 / 2;
        // With roll fixed at zero this yaw carries the combined turn: euler(90, 30, 10) reads back
        // as (90, 20, 0).
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    constexpr double kToDeg = 180.0 / 3.14159265358979323846;
    return {wrapDegrees(static_cast<float>(ax * kToDeg)),
            wrapDegrees(static_cast<float>(ay * kToDeg)),
            wrapDegrees(static_cast<float>(az * kToDeg))};
}

Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    // Vector3::normalized returns an exact zero vector for an axis of length 1e-5 or less, so
    // comparing with 0 is enough. With no axis to turn about, the result is identity.
    if (n.sqrMagnitude() == 0.0f) {
        return identity();
    }
    const float h = degrees * math::kDegToRad * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) {
        return identity();
    }
    // The operand order sets the handedness: up cross forward gives +x right for the default axes.
    // Normalising is needed because up need not be perpendicular to forward or of unit length.
    Vector3 r = Vector3::cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.0f) {
        // Up parallel to forward: any perpendicular right will do.
        r = Vector3::cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f)
                .normalized();
    }
    // f and r are perpendicular unit vectors, so u has unit length without another normalise.
    const Vector3 u = Vector3::cross(f, r);
    return fromBasis(r, u, f);
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) {
        return identity();
    }
    const float d = Vector3::dot(a, b);
    // For opposite directions the cross product and 1 + d both vanish and leave no axis. Any axis
    // perpendicular to a gives a valid half turn, so one is made from world right, or from world
    // up when a lies along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) {
            axis = Vector3::cross(Vector3::up(), a);
        }
        return angleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which is the half-angle
    // quaternion scaled by 2cos(angle / 2); normalising removes the scale. From +x to +y gives (0,
    // 0, 1, 1), then (0, 0, 0.7071, 0.7071), a 90 degree turn about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
    // keeps acos in its domain.
    const float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    // Treat rotations this close as equal so float noise does not read as a small angle.
    if (d > 1.0f - 1e-6f) {
        return 0.0f;
    }
    // The dot product is the cosine of half the angle, hence the factor 2.
    return std::acos(d) * 2.0f * math::kRadToDeg;
}

// Dividing the conjugate by the squared length makes this a true inverse for non-unit input too:
// (0, 0, 0, 2) gives (0, 0, 0, 0.5). A zero quaternion has no inverse and gives identity.
Quaternion Quaternion::inverse(const Quaternion& q) {
    const float n = dot(q, q);
    if (n == 0.0f) {
        return identity();
    }
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::normalized() const {
    const float n = std::sqrt(dot(*this, *this));
    // The finite test also catches NaN, which fails the comparison before it.
    if (n < 1e-12f || !std::isfinite(n)) {
        return identity();
    }
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = math::clamp01(t);
    // Negating b leaves its rotation unchanged but puts it on the same side as a, so the blend
    // takes the shorter arc.
    const float s = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quaternion{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t,
                      a.z + (s * b.z - a.z) * t, a.w + (s * b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    return slerpUnclamped(a, b, math::clamp01(t));
}

// Values of t outside [0, 1] carry on along the same arc past either end.
Quaternion Quaternion::slerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion na = a.normalized();
    Quaternion nb = b.normalized();
    float d = dot(na, nb);
    if (d < 0.0f) {
        nb = {-nb.x, -nb.y, -nb.z, -nb.w};
        d = -d;
    }
    // Close to parallel, sinTheta approaches zero and the weights below would divide by it. A
    // straight blend is almost the same there, and this branch also keeps a dot product rounded
    // above 1 away from acos.
    if (d > 0.9995f) {
        return Quaternion{na.x + (nb.x - na.x) * t, na.y + (nb.y - na.y) * t,
                          na.z + (nb.z - na.z) * t, na.w + (nb.w - na.w) * t}
            .normalized();
    }
    const float theta = std::acos(d);
    const float sinTheta = std::sin(theta);
    // The weights move the result at constant angular speed. For theta = 90 degrees and t = 0.5
    // both are sin 45 / 1 = 0.7071.
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Quaternion{wa * na.x + wb * nb.x, wa * na.y + wb * nb.y, wa * na.z + wb * nb.z,
                      wa * na.w + wb * nb.w}
        .normalized();
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegrees) {
    const float total = angle(from, to);
    // Guards the division below. The result is 'to' exactly as passed, not normalised.
    if (total == 0.0f) {
        return to;
    }
    // The fraction of the arc to cover: 90 degrees apart with maxDegrees 30 gives t = 1/3. The cap
    // at 1 stops at 'to'; a negative maxDegrees turns away from it.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / total));
}

// Expects a unit quaternion, since the length is not divided out here. It gives the same result as
// q * v * inverse(q) with fewer multiplications.
Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(u x v) + 2(u x (u x v)), u = (x, y, z).
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * w + Vector3::cross(u, t);
}

}  // namespace engine
