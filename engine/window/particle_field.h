#pragma once

#include <vector>

#include "engine/base/math/vector3.h"

namespace engine::window {

// What an emitter gives its particles.
struct EmitterSettings {
    float rate = 10.0f;          // particles per second
    float speed = 5.0f;          // metres per second along the emission direction
    float lifetime = 5.0f;       // seconds
    float spread = 25.0f;        // degrees off the forward axis
    float verticalScale = 1.0f;  // multiplies the upward start velocity
    int maxParticles = 200;
};

// One live particle in the emitter's own space (+z forward) with its age share 0..1.
struct Particle {
    Vector3 offset;
    float age = 0.0f;
};

// The particles alive `playingFor` seconds (simulation time) after the emitter began: one is
// born every 1/rate seconds and flies straight on its own jittered direction until its
// lifetime ends; the newest `maxParticles` are kept. The same inputs give the same particles,
// so a paused game shows a still cloud.
void liveParticles(const EmitterSettings& settings, double playingFor, std::vector<Particle>& out);

}  // namespace engine::window
