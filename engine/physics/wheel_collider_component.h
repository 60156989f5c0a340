#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics {

class PhysicsSystem;
class Rigidbody;

// The wheel collider of a wheel object: a WheelCollider on the first Rigidbody up the
// hierarchy. Content sets the starting values below; at run time game code works on
// collider(). The wheel follows its object's pose relative to the body every step (so local
// moves and tilts made during the frame count) and its world scale along y.
class WheelColliderComponent : public Component {
  public:
    WheelColliderComponent() = default;
    ~WheelColliderComponent() override;

    // The wheel, made on first use; null while no Rigidbody is above the object.
    WheelCollider* collider();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Content values.
    float mass = 20.0f;
    float radius = 0.5f;
    float wheelDampingRate = 0.25f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0.0f;
    Vector3 center;
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

  private:
    friend class PhysicsSystem;

    void sync();
    void create();

    std::shared_ptr<PhysicsSystem> system_;
    std::unique_ptr<WheelCollider> wheel_;  // after system_: dies first
    Handle<Rigidbody> rigidbody_;
    std::uint64_t generation_ = 0;
};

}  // namespace engine::physics
