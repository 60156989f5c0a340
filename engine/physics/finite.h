#pragma once

#include <cmath>

#include "engine/base/math/vector3.h"

namespace engine::physics {

// Content and game code may hand the physics NaN or infinity: those read as the fallback.
inline float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

inline bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace engine::physics
