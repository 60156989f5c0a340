#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/physics/physics_events.h"

// A world trigger that calls one of the scene controller's operations by name when the player
// car enters it: with the trigger's own object (repair and tyre pickups), with a fixed text
// (message points) or with nothing.
class MenuOperationTrigger : public engine::Component, public engine::physics::TriggerListener {
  public:
    std::string operation;
    bool withTriggerObject = false;
    std::string text;

    void OnTriggerEnter(engine::physics::ColliderComponent& other) override;
};
