/*
 * Turns the playing, emitting particle systems into one buffer of world-space triangles and draws
 * it with a single call. advance() keeps a start time for each such system, and draw() turns the
 * time since then into particles through liveParticles, so a system that advance() has not yet
 * seen is not drawn. The blend and depth state are the caller's: draw() sets neither.
 */
#include "engine/window/particle_painter.h"

#include <epoxy/gl.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/render/effects.h"
#include "engine/window/scene_renderer.h"

namespace engine::window {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A soft round puff.
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
    float fade = clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
    oColor = vec4(vColor.rgb, vColor.a * fade);
}
)";

// Position 3, corner 2 and colour 4. This must agree with the attribute sizes in the constructor
// and with the order in which draw() appends the values.
constexpr int kFloatsPerVertex = 9;

}  // namespace

ParticlePainter::ParticlePainter(const WindowLook& look)
    : look_(look), program_(kVertex, kFragment) {
    viewProj_ = program_.uniform("uViewProj");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[3] = {3, 2, 4};
    std::size_t offset = 0;
    // The offset counts floats, so the three attributes start at 0, 3 and 5 within a vertex. The
    // vertex array records the layout together with the buffer bound here.
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[attribute]);
    }
    glBindVertexArray(0);
}

ParticlePainter::~ParticlePainter() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Builds the new table from the systems that emit now, carrying over the start times already
// known. One that stopped or is gone falls out of the table, so when it plays again it starts from
// an empty cloud.
void ParticlePainter::advance(Engine& engine) {
    now_ = engine.time().time();
    seen_.clear();
    for (const auto& system : engine.findObjectsOfType<ParticleSystem>()) {
        if (!system || !system->isPlaying() || !system->emissionEnabled) {
            continue;
        }
        const auto it = started_.find(system.get());
        seen_[system.get()] = it != started_.end() ? it->second : now_;
    }
    // The old table becomes the scratch one and is cleared on the next call. Its keys serve only
    // for lookup and are not dereferenced, so a system that has since been destroyed does no harm
    // there.
    std::swap(started_, seen_);
}

void ParticlePainter::draw(Engine& engine, const Mat4& viewProj, const Vector3& right,
                           const Vector3& up, DrawStats& stats) {
    vertices_.clear();
    const float half = look_.particleSize * 0.5f;
    for (const auto& system : engine.findObjectsOfType<ParticleSystem>()) {
        const auto it = system ? started_.find(system.get()) : started_.end();
        if (it == started_.end() || !system->isPlaying() || !system->emissionEnabled) {
            continue;
        }
        EmitterSettings settings;
        settings.rate = system->emissionRate;
        settings.speed = system->startSpeed;
        settings.lifetime = system->startLifetime;
        settings.spread = look_.particleSpread;
        settings.verticalScale = system->velocityMultiplierY;
        settings.maxParticles = look_.maxParticles;
        // The speed scales the whole time since the start, so changing it while the system plays
        // also moves the particles already in flight.
        liveParticles(settings, (now_ - it->second) * system->simulationSpeed, particles_);
        Color tint = system->startColor;
        if (auto renderer = system->gameObject().component<ParticleSystemRenderer>()) {
            if (auto material = renderer->sharedMaterial()) {
                tint = tint * material->color();
            }
        }
        // The emitter's present place and rotation apply to its whole cloud, so particles already
        // born move and turn along with it.
        const Transform& t = system->transform();
        const Vector3 origin = t.position();
        for (const Particle& p : particles_) {
            const Vector3 at = origin + t.vectorToWorld(p.offset);
            const float alpha = tint.a * (1.0f - p.age);
            // Two triangles over the corners from -1 to 1. The same numbers go to the shader,
            // where the fade reaches zero at distance 1 from the centre, so the square's edges
            // don't show.
            const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners) {
                const Vector3 q = at + right * (c[0] * half) + up * (c[1] * half);
                vertices_.insert(vertices_.end(),
                                 {q.x, q.y, q.z, c[0], c[1], tint.r, tint.g, tint.b, alpha});
            }
        }
    }
    if (vertices_.empty()) {
        return;
    }
    program_.use();
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, viewProj.data());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                 vertices_.data(), GL_STREAM_DRAW);
    const int count = static_cast<int>(vertices_.size() / kFloatsPerVertex);
    glDrawArrays(GL_TRIANGLES, 0, count);
    ++stats.drawCalls;
    stats.triangles += count / 3;
    glBindVertexArray(0);
}

}  // namespace engine::window
