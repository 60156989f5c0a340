#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_events.h"

namespace engine {
class GameObject;
}  // namespace engine

class DrivingSceneLink;
class Kelvo_CarControllerV3;

// The player car's ground state and trigger dispatcher, on the car's root. The ground state
// lives here, where the car and the chase camera read it; the driving scene derives the
// dispatcher that routes trigger contacts to its controller (CarTriggerDispatcher in driving/).
class CarCollision : public engine::Component,
                     public engine::physics::CollisionListener,
                     public engine::physics::TriggerListener {
  public:
    engine::Handle<DrivingSceneLink> menuController;
    engine::Handle<Kelvo_CarControllerV3> kelvoController;
    bool grounded = true;
    // Set at the first landing and kept: no jump is scored before it.
    bool firstTimeGrounded = false;
    // The car hit something while airborne (or a restart zone took it); cleared at landing.
    bool touched = false;
    engine::Handle<engine::GameObject> boosterObject;
    engine::Handle<engine::GameObject> pointBoxRigidbody;
    engine::Handle<engine::GameObject> antiBoxRigidbody;

    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::physics::CollisionData& collision) override;

  private:
    bool firstEnableDone_ = false;
};
