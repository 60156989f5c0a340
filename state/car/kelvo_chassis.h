#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
namespace physics {
class Rigidbody;
}
}  // namespace engine

class Kelvo_Settings;

// Makes the car body lean on its suspension by tilting the chassis with the body's rotation
// rates, at most 3 degrees each way.
class Kelvo_Chassis : public engine::Component {
  public:
    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;
    engine::Handle<engine::physics::Rigidbody> mainRigid;
    float chassisVerticalLean = 4.0f;
    float chassisHorizontalLean = 4.0f;
    float horizontalLean = 0.0f;
    float verticalLean = 0.0f;

    void Start() override;
    void FixedUpdate() override;

    static void Register(engine::ComponentRegistry& registry);
};
