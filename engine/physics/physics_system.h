#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/physics/world.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace engine::physics {

class ColliderComponent;
class ConfigurableJoint;
class Rigidbody;
class WheelColliderComponent;

// The physics world of one engine, stepped inside the engine's physics steps. Before each
// step it takes moves that game code made to objects with bodies (a teleport), static
// colliders and wheels from their transforms; after it, it writes the bodies' poses back and
// delivers collision and trigger events to the objects' listeners.
class PhysicsSystem : public EngineSystem, public std::enable_shared_from_this<PhysicsSystem> {
  public:
    explicit PhysicsSystem(Engine& engine);
    // The engine's physics system, added on first use. Components keep it alive while they
    // hold bodies, whatever order the engine tears down in.
    static std::shared_ptr<PhysicsSystem> of(Engine& engine);

    World& world() { return world_; }
    Engine& engine() const { return engine_; }

    void onPhysicsStep(float fixedDt) override;
    void onAfterPhysicsStep() override;

    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(ColliderComponent& collider);
    void remove(ColliderComponent& collider);
    void add(WheelColliderComponent& wheel);
    void remove(WheelColliderComponent& wheel);
    void add(ConfigurableJoint& joint);
    void remove(ConfigurableJoint& joint);
    // Bumped whenever a body comes or goes, so colliders and wheels look for theirs again.
    std::uint64_t bodyGeneration() const { return bodyGeneration_; }

  private:
    void deliverCollisions();
    void deliverTriggers();

    Engine& engine_;
    World world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<ColliderComponent*> colliders_;
    std::vector<WheelColliderComponent*> wheels_;
    std::vector<ConfigurableJoint*> joints_;
    std::uint64_t bodyGeneration_ = 1;
};

// Pose of `child` in the frame of `ancestor` (which must be it or above it), composed from the
// local poses between them, and the child's world scale.
void relativePose(const Transform& child, const Transform& ancestor, Vector3& position,
                  Quaternion& rotation);

}  // namespace engine::physics
