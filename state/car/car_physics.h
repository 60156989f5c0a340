#pragma once

#include "engine/base/math/vector3.h"
#include "engine/core/handle.h"
#include "engine/physics/contacts.h"

namespace engine {
class Engine;
namespace physics {
class Body;
class Rigidbody;
class WheelCollider;
class WheelColliderComponent;
}  // namespace physics
}  // namespace engine

// The car code's few ways into the physics layer, in one place.

// The simulated body of a rigid-body component; null when there is none.
engine::physics::Body* BodyOf(const engine::Handle<engine::physics::Rigidbody>& rigid);
// The simulated wheel of a wheel-collider component; null when there is none.
engine::physics::WheelCollider* WheelOf(
    const engine::Handle<engine::physics::WheelColliderComponent>& wheel);
// The nearest hit along a ray that is neither a trigger nor one of `ignore`'s colliders.
bool RaycastGround(engine::Engine& engine, const engine::Vector3& origin,
                   const engine::Vector3& direction, float length,
                   const engine::physics::Body* ignore, engine::physics::RaycastHit& hit);
