/*
 * Culling and screen-area maths on a view-projection matrix and axis-aligned boxes. The Frustum
 * constructor turns the matrix into six inward-facing planes, and mayContain tests a box against
 * them. screenRectOf projects a box's corners to a pixel rectangle and overlapOf intersects two
 * boxes; both are free functions that keep no state.
 */
#include "engine/window/frustum.h"

#include <algorithm>
#include <cmath>

namespace engine::window {

Frustum::Frustum(const Mat4& m) {
    // Each plane is the last row plus or minus one of the first three (GL clip space).
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            auto& plane = planes_[static_cast<std::size_t>(axis * 2 + side)];
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) {
                plane[static_cast<std::size_t>(c)] = m.at(3, c) + sign * m.at(axis, c);
            }
        }
    }
}

bool Frustum::mayContain(const Bounds& box) const {
    const Vector3 c = box.center, e = box.extents;
    for (const auto& p : planes_) {
        // The planes are not normalised, which does no harm: distance and radius scale alike and
        // only the sign of their sum counts. With plane (1, 0, 0, 1), centre x -3 and extent 1,
        // the sum is -2 + 1 = -1, so the box is out.
        const float distance = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
        const float radius = std::abs(p[0]) * e.x + std::abs(p[1]) * e.y + std::abs(p[2]) * e.z;
        if (distance + radius < 0.0f) {
            return false;
        }
    }
    return true;
}

std::array<int, 4> screenRectOf(const Mat4& m, const Bounds& box, int width, int height) {
    const std::array<int, 4> whole{0, 0, width, height};
    float x0 = 1.0f, y0 = 1.0f, x1 = -1.0f, y1 = -1.0f;
    const Vector3 lo = box.min(), hi = box.max();
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                        (corner & 4) ? hi.z : lo.z};
        const float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
        // A corner at or behind the eye has no usable projection: dividing by its w would mirror
        // it or blow it up.
        if (w <= 1e-4f) {
            return whole;
        }
        const float x = (m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3)) / w;
        const float y = (m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3)) / w;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    auto pixel = [](float ndc, int size) {
        // Clamped before the cast, so a corner far off screen cannot overflow the int.
        return static_cast<int>(std::clamp((ndc * 0.5f + 0.5f) * static_cast<float>(size), 0.0f,
                                           static_cast<float>(size)));
    };
    const int left = pixel(x0, width), bottom = pixel(y0, height);
    // One pixel of margin on each side for rounding.
    const int right = std::min(width, pixel(x1, width) + 1),
              top = std::min(height, pixel(y1, height) + 1);
    return {std::max(0, left - 1), std::max(0, bottom - 1), std::max(0, right - left + 1),
            std::max(0, top - bottom + 1)};
}

Bounds overlapOf(const Bounds& a, const Bounds& b) {
    const Vector3 lo = Vector3::max(a.min(), b.min()), hi = Vector3::min(a.max(), b.max());
    // Strict comparison: boxes that merely touch give a flat overlap at the contact.
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) {
        return Bounds(a.center, Vector3());
    }
    Bounds out;
    out.setMinMax(lo, hi);
    return out;
}

}  // namespace engine::window
