#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class ComponentRegistry;
namespace physics {
class Rigidbody;
}
}  // namespace engine

class Kelvo_CarControllerV3;
class Kelvo_Settings;

// Makes the car body lean on its suspension: either the chassis hangs on a spring joint (the
// settings' chassisJoint template) under the car's body while the car keeps copies of its body
// colliders, or it is tilted by the body's rotation rates, at most 3 degrees each way.
class Kelvo_Chassis : public engine::Component {
  public:
    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;
    engine::Handle<engine::physics::Rigidbody> mainRigid;
    float chassisVerticalLean = 4.0f;
    float chassisHorizontalLean = 4.0f;
    float horizontalLean = 0.0f;
    float verticalLean = 0.0f;

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    // Resynchronises the joint body after a re-enable: its interpolation off for one step.
    engine::Routine ReEnable();

    static void Register(engine::ComponentRegistry& registry);

  private:
    bool UsesJoint() const;
    // Copies the body colliders under "Colliders" on the car and hangs the chassis on the
    // joint template.
    void BuildJoint(Kelvo_CarControllerV3& car);
};
