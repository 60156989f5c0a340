#pragma once

#include "engine/core/component.h"

// The car's trigger dispatcher and ground state. The driving scene fills in its triggers; the
// vehicle code reads only whether the car stands on the ground.
class CarCollision : public engine::Component {
  public:
    bool grounded = true;
};
