#pragma once

#include <memory>

#include "engine/base/math/color.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class ComponentRegistry;
class Light;
class ParticleSystem;
}  // namespace engine

class Kelvo_CarControllerV3;
class Kelvo_Settings;

// An exhaust pipe's flames: pops for half a second after lifting off near the rev limit, and a
// steady blue flame while the nitro fires.
class Kelvo_Exhaust : public engine::Component {
  public:
    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;
    engine::Handle<Kelvo_CarControllerV3> carController;
    engine::Handle<engine::ParticleSystem> flame;
    engine::Handle<engine::ParticleSystem> subEmission;  // the flame's emission switch
    engine::Handle<engine::Light> flameLight;
    float flameTime = 0.0f;
    engine::Handle<engine::AudioSource> flameSource;
    engine::Color flameColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Color boostFlameColor{0.0f, 0.0f, 1.0f, 1.0f};
    bool previewFlames = false;

    void Start() override;
    void Update() override;

    static void Register(engine::ComponentRegistry& registry);

  private:
    void FlameOff();
};
