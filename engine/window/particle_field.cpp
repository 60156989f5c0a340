/*
 * Works each particle out from the elapsed time alone, so nothing is stored between calls. The
 * elapsed time gives the range of birth numbers still alive, and each number is hashed into a
 * direction, so it doesn't change as the range slides.
 */
#include "engine/window/particle_field.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::window {
namespace {

// A fixed hash of the particle's number to 0..1, so each keeps its direction.
float jitter(std::int64_t index, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(index) * 2654435761u ^ salt;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

}  // namespace

void liveParticles(const EmitterSettings& s, double playingFor, std::vector<Particle>& out) {
    out.clear();
    // The negated tests also turn away NaN settings, and an infinite time never reaches the cast
    // to an integer.
    if (!(s.rate > 0.0f) || !(s.lifetime > 0.0f) || !(playingFor >= 0.0) || s.maxParticles <= 0 ||
        !std::isfinite(playingFor)) {
        return;
    }
    const double interval = 1.0 / static_cast<double>(s.rate);
    const auto newest = static_cast<std::int64_t>(std::floor(playingFor / interval));
    const auto oldestAlive = static_cast<std::int64_t>(
        std::floor(std::max(0.0, playingFor - static_cast<double>(s.lifetime)) / interval));
    // At rate 4, lifetime 5 and time 7 the births run from 8 to 28; with maxParticles 10 the first
    // is 19.
    const std::int64_t first = std::max(oldestAlive, newest - s.maxParticles + 1);
    const float spread = std::clamp(s.spread, 0.0f, 180.0f) * 3.14159265f / 180.0f;
    for (std::int64_t k = first; k <= newest; ++k) {
        const float age = static_cast<float>(playingFor - static_cast<double>(k) * interval);
        // Number 8 in that case is exactly 5 seconds old and is dropped, which keeps the age share
        // below 1.
        if (age < 0.0f || age >= s.lifetime) {
            continue;
        }
        // The square root spreads the tilts over the cone's width instead of crowding them round
        // its axis.
        const float tilt = spread * std::sqrt(jitter(k, 0x9e3779b9u));
        const float turn = 6.2831853f * jitter(k, 0x85ebca6bu);
        const Vector3 dir{std::sin(tilt) * std::cos(turn),
                          std::sin(tilt) * std::sin(turn) * s.verticalScale, std::cos(tilt)};
        out.push_back({dir * (s.speed * age), age / s.lifetime});
    }
}

}  // namespace engine::window
