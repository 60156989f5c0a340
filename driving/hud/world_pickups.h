#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"
#include "engine/physics/physics_events.h"

namespace engine {
class Text;
}

// Pickups and the speed trap of the open map. Each reacts to the colliders of objects tagged
// "Player" entering its own trigger.

// Adds a nitro charge and fires it, once.
class NitroPickUp : public engine::Component, public engine::physics::TriggerListener {
  public:
    bool hasBeenPickedUp = false;

    void OnTriggerEnter(engine::physics::ColliderComponent& other) override;
};

// Pays the display's small cash reward and goes.
class CashPickUp : public engine::Component, public engine::physics::TriggerListener {
  public:
    void OnTriggerEnter(engine::physics::ColliderComponent& other) override;
};

// Reports the car's speed when it passes faster than RequiredSpeed (km/h).
class SpeedCameraDetector : public engine::Component, public engine::physics::TriggerListener {
  public:
    static inline engine::StaticEvent<float> OnSpeedDetected;

    float RequiredSpeed = 0.0f;
    engine::Handle<engine::Text> Text;

    void OnEnable() override;
    void OnTriggerEnter(engine::physics::ColliderComponent& other) override;

    static void ResetStatics() { OnSpeedDetected.clear(); }
};

// Whether a collider belongs to the player car (its object is tagged "Player").
bool IsPlayerCollider(const engine::physics::ColliderComponent& collider);
