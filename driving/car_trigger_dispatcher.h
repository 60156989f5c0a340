#pragma once

#include "state/car/car_collision.h"

namespace engine {
class GameObject;
}
class MenuController;

// The player car's trigger dispatcher: the tag of each trigger the car enters or leaves picks
// an operation of the scene's controller. Takes the content name "CarCollision"; the ground
// state it inherits lives with the car code.
class CarTriggerDispatcher : public CarCollision {
  public:
    void OnTriggerEnter(engine::physics::ColliderComponent& other) override;
    void OnTriggerExit(engine::physics::ColliderComponent& other) override;

    // Boost pads the car is on now. One booster serves them all, so overlapping pads
    // neither leave a booster behind nor widen the view twice.
    int boostPadCount = 0;

  private:
    MenuController* Menu() const;
    void BoxSmash(engine::GameObject& trigger, engine::Handle<engine::GameObject>& templ,
                  const char* path);
    void Explosion(engine::GameObject& trigger, float strength);
    void EnterBoostPad();
    void ExitBoostPad();
    void EnterRestartZone(engine::GameObject& trigger);
};
