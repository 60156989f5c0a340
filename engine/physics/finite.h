#pragma once

#include <cmath>

namespace engine::physics {

// Content and game code may hand the physics NaN or infinity: those read as the fallback.
inline float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace engine::physics
