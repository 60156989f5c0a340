#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the car's components, data assets and their enums with the engine.
void RegisterCarComponents(engine::ComponentRegistry& registry);
