/*
 * Resolves component handles to the physics objects behind them and casts rays into the engine's
 * physics world. A missing component or physics system gives null or false, so callers must test
 * the result.
 */
#include "state/car/car_physics.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider_component.h"
#include "engine/physics/world.h"

engine::physics::Body* BodyOf(const engine::Handle<engine::physics::Rigidbody>& rigid) {
    engine::physics::Rigidbody* r = rigid.get();
    // The address points into the component, which keeps ownership of the body.
    return r ? &r->body() : nullptr;
}

engine::physics::WheelCollider* WheelOf(
    const engine::Handle<engine::physics::WheelColliderComponent>& wheel) {
    engine::physics::WheelColliderComponent* w = wheel.get();
    return w ? w->collider() : nullptr;
}

bool RaycastGround(engine::Engine& engine, const engine::Vector3& origin,
                   const engine::Vector3& direction, float length,
                   const engine::physics::Body* ignore, engine::physics::RaycastHit& hit) {
    const std::shared_ptr<engine::physics::PhysicsSystem> physics =
        engine::physics::PhysicsSystem::of(engine);
    // Here `hit` is left unwritten, so read it only after a true result.
    if (!physics) {
        return false;
    }
    engine::physics::QueryFilter filter;
    filter.includeTriggers = false;
    filter.ignoreBody = ignore;
    return physics->world().raycast(origin, direction, length, hit, filter);
}
