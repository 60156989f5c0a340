#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the car's components, data assets and their enums with the engine.
void RegisterCarComponents(engine::ComponentRegistry& registry);

// Forgets the loaded settings and ground-material assets, so the next engine loads its own.
void ResetCarStatics();
