#pragma once

#include <vector>

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/physics/physics_events.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Transform;
namespace physics {
class ColliderComponent;
class Rigidbody;
}  // namespace physics
}  // namespace engine

// A pedestrian: walks from destination to destination on the navigation mesh with pauses,
// drives its walking animation from its speed, and falls as a ragdoll, pushed away from the
// hit, when the player car or a traffic car touches it.
class NPCWander : public engine::Component,
                  public engine::physics::CollisionListener,
                  public engine::physics::TriggerListener {
  public:
    engine::Handle<engine::NavMeshAgent> agent;
    engine::Handle<engine::Animator> animator;
    std::vector<engine::Handle<engine::Transform>> waypoints;
    float wanderRadius = 30.0f;
    float minWaitTime = 1.0f;
    float maxWaitTime = 4.0f;
    float impactForce = 50.0f;
    bool isWaiting = false;
    bool isDead = false;
    std::vector<engine::Handle<engine::physics::Rigidbody>> ragdollRigidbodies;
    std::vector<engine::Handle<engine::physics::ColliderComponent>> ragdollColliders;
    engine::Handle<engine::physics::ColliderComponent> mainCollider;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const engine::physics::CollisionData& collision) override;
    void OnTriggerEnter(engine::physics::ColliderComponent& other) override;

    // Off: animated and walking, the child bodies kinematic and their colliders off. On: the
    // reverse, so the body falls.
    void SetRagdollState(bool on);
    void SetNewDestination();
    // Falls, pushed from `from` towards the pedestrian; once.
    void Die(const engine::Vector3& from, bool hasContact);

  private:
    engine::Routine WaitThenWalk();
    bool OnMesh() const;
};
