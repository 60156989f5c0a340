#pragma once

namespace engine {
class ComponentRegistry;
}

// The vehicle controller and the car wheel with their content fields, methods and routines.
void RegisterKelvoCarController(engine::ComponentRegistry& registry);
void RegisterKelvoWheelCollider(engine::ComponentRegistry& registry);
