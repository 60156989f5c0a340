#pragma once

namespace engine {

class ComponentRegistry;

// Registers the physics components, records and the physic material asset with their
// content fields: Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
// TerrainCollider, WheelCollider, PhysicMaterial.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
