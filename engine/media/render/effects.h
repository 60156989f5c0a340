#pragma once

#include <memory>

#include "engine/base/math/color.h"
#include "engine/core/component.h"
#include "engine/media/render/material.h"
#include "engine/media/render/renderer.h"

namespace engine {

enum class LightType { Spot, Directional, Point };

class Light : public Component {
  public:
    LightType type = LightType::Point;
    float range = 10.0f;
    float intensity = 1.0f;
    Color color = Color::white();
    // A spot light's full cone angle in degrees.
    float spotAngle = 30.0f;
};

class LensFlare : public Component {
  public:
    float brightness = 1.0f;
    Color color = Color::white();
};

// Projects a material (decals, blob shadows) orthographically or in perspective.
class Projector : public Component {
  public:
    bool orthographic = true;
    float orthographicSize = 1.0f;
    float aspectRatio = 1.0f;
    float fieldOfView = 60.0f;
    float farClipPlane = 100.0f;
    std::shared_ptr<Material> material;
};

// Particle emitter state. Playing starts on enable when playOnAwake is set.
class ParticleSystem : public Component {
  public:
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_ && isActiveAndEnabled(); }

    void OnEnable() override {
        if (playOnAwake) {
            playing_ = true;
        }
    }
    void OnDisable() override { playing_ = false; }

    bool playOnAwake = true;
    bool emissionEnabled = true;
    float emissionRate = 10.0f;
    float startSpeed = 5.0f;
    float startLifetime = 5.0f;
    Color startColor = Color::white();
    float simulationSpeed = 1.0f;
    // Multiplies the vertical start velocity.
    float velocityMultiplierY = 1.0f;

  private:
    bool playing_ = false;
};

// Draws a particle system's particles; its material is the particles' look (smoke, dust).
class ParticleSystemRenderer : public Renderer {};

}  // namespace engine
