#pragma once

#include "engine/core/component.h"

namespace engine {
class ComponentRegistry;
}

// The car's damage store. Only the repair entry exists so far; the store itself comes with
// the deformation code.
class KelvoDamagePersistence : public engine::Component {
  public:
    // Puts the car's body back to its undamaged state; logs that it did.
    void RepairCar();

    static void Register(engine::ComponentRegistry& registry);
};
