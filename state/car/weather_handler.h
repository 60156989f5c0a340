#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

// The weather effects under the chase rig: one random effect is shown, or none while the
// quality setting turns them off.
class WeatherHandler : public engine::Component {
  public:
    std::vector<engine::Handle<engine::GameObject>> WeatherParticles;
    bool DisableWeatherParticles = false;

    void SelectRandomWeather();

    static void Register(engine::ComponentRegistry& registry);
};
