#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"

namespace engine {

// The game's one seedable random generator (an instance; the engine owns it).
class Random {
  public:
    explicit Random(std::uint32_t seed = 12345u) : engine_(seed) {}
    void seed(std::uint32_t seed) { engine_.seed(seed); }

    // An int in [min, max); min itself when max <= min.
    std::int32_t range(std::int32_t min, std::int32_t max);
    // A float in [min, max], both ends included (also when min > max).
    float range(float min, float max);
    // A float in [0, 1], both ends included.
    float value();
    // A uniform point inside the unit circle / sphere.
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    // 32 lowercase hex digits, no hyphens (a version-4 style identifier).
    std::string guid();

  private:
    std::mt19937 engine_;
};

}  // namespace engine
