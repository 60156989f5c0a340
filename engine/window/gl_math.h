#pragma once

#include <array>
#include <cmath>

#include "engine/base/math/vector3.h"

namespace engine::window {

// A 4x4 matrix in column order, as GL takes it.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    const float* data() const { return m.data(); }

    Mat4 operator*(const Mat4& r) const {
        Mat4 out;
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    sum += at(row, k) * r.at(k, col);
                }
                out.at(row, col) = sum;
            }
        }
        return out;
    }

    // The matrix whose columns are the given axes and translation.
    static Mat4 fromAxes(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& t) {
        Mat4 out;
        const Vector3 cols[4] = {x, y, z, t};
        for (int c = 0; c < 4; ++c) {
            out.at(0, c) = cols[c].x;
            out.at(1, c) = cols[c].y;
            out.at(2, c) = cols[c].z;
        }
        return out;
    }

    // World to camera space for a camera at `eye` with the given orthonormal axes; the
    // camera looks along +z (left-handed, as the engine's transforms are).
    static Mat4 view(const Vector3& eye, const Vector3& right, const Vector3& up,
                     const Vector3& forward) {
        Mat4 out;
        const Vector3 rows[3] = {right, up, forward};
        for (int r = 0; r < 3; ++r) {
            out.at(r, 0) = rows[r].x;
            out.at(r, 1) = rows[r].y;
            out.at(r, 2) = rows[r].z;
            out.at(r, 3) = -(rows[r].x * eye.x + rows[r].y * eye.y + rows[r].z * eye.z);
        }
        return out;
    }

    // Perspective for camera space looking along +z, to GL clip space.
    static Mat4 perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip) {
        Mat4 out;
        const float f = 1.0f / std::tan(verticalFovDegrees * 3.14159265f / 360.0f);
        out.at(0, 0) = f / aspect;
        out.at(1, 1) = f;
        out.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
        out.at(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
        out.at(3, 2) = 1.0f;
        out.at(3, 3) = 0.0f;
        return out;
    }

    static Mat4 orthographic(float left, float right, float bottom, float top, float nearClip,
                             float farClip) {
        Mat4 out;
        out.at(0, 0) = 2.0f / (right - left);
        out.at(1, 1) = 2.0f / (top - bottom);
        out.at(2, 2) = 2.0f / (farClip - nearClip);
        out.at(0, 3) = -(right + left) / (right - left);
        out.at(1, 3) = -(top + bottom) / (top - bottom);
        out.at(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
        return out;
    }

    // The point times the matrix with the perspective divide.
    Vector3 project(const Vector3& p) const {
        const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        return w != 0.0f ? Vector3(x / w, y / w, z / w) : Vector3(x, y, z);
    }
};

}  // namespace engine::window
