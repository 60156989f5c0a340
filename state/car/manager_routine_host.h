#pragma once

#include "engine/core/component.h"

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

// Runs TheManager's timed work, which belongs to no scene object: one host, kept across scene
// loads, made on first use.
class ManagerRoutineHost : public engine::Component {
  public:
    static ManagerRoutineHost& Get(engine::Engine& engine);
    static void Register(engine::ComponentRegistry& registry);
};
