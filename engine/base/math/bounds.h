/*
 * Holds a box as centre and half-size and derives its corners on demand. Growing it goes through
 * corner form: encapsulate() widens the minimum and maximum, and setMinMax() turns them back into
 * the stored form.
 */
#pragma once

#include "engine/base/math/vector3.h"

namespace engine {

// Axis-aligned box given by its centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Takes the full size, so a size of 4 is stored as an extent of 2.
    constexpr Bounds(const Vector3& center_, const Vector3& size)
        : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void setMinMax(const Vector3& lo, const Vector3& hi) {
        extents = (hi - lo) * 0.5f;
        // Uses the extents set just above: lo 2 and hi 6 give extents 2, then centre 4.
        center = lo + extents;
    }
    // Grows the box to hold the point.
    void encapsulate(const Vector3& point) {
        setMinMax(Vector3::min(min(), point), Vector3::max(max(), point));
    }
    void encapsulate(const Bounds& other) {
        // Two opposite corners are enough to cover an axis-aligned box.
        encapsulate(other.min());
        encapsulate(other.max());
    }
    bool contains(const Vector3& p) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // Boxes overlap when their ranges meet on all three axes; touching faces count.
    bool intersects(const Bounds& o) const {
        const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
               a1.z >= b0.z;
    }
    constexpr bool operator==(const Bounds& o) const = default;
};

}  // namespace engine
