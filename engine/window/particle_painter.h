#pragma once

#include <map>
#include <vector>

#include "engine/base/math/vector3.h"
#include "engine/window/gl_math.h"
#include "engine/window/gl_program.h"
#include "engine/window/particle_field.h"
#include "engine/window/window_look.h"

namespace engine {
class Engine;
class ParticleSystem;
}  // namespace engine

namespace engine::window {

struct DrawStats;

// Draws every playing particle system that emits as soft camera-facing quads in its start
// colour times its renderer's material colour, fading over each particle's life; all of them
// in one draw call. Needs a current GL 3.3 context.
class ParticlePainter {
  public:
    explicit ParticlePainter(const WindowLook& look);
    ~ParticlePainter();
    ParticlePainter(const ParticlePainter&) = delete;
    ParticlePainter& operator=(const ParticlePainter&) = delete;

    // Notes, on game time, when each system began playing; call once per frame.
    void advance(Engine& engine);
    void draw(Engine& engine, const Mat4& viewProj, const Vector3& right, const Vector3& up,
              DrawStats& stats);

  private:
    WindowLook look_;
    GlProgram program_;
    int viewProj_;
    unsigned vao_ = 0, vbo_ = 0;
    std::map<const ParticleSystem*, double> started_, seen_;
    std::vector<Particle> particles_;
    std::vector<float> vertices_;
    double now_ = 0.0;
};

}  // namespace engine::window
