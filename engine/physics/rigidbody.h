#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/physics/body.h"

namespace engine::physics {

class PhysicsSystem;

// The rigid body of an object. Content sets the starting values below; at run time game code
// works on body(). Moving the object's transform (or an ancestor's) moves the body before
// the next step; the simulation writes the pose back after each step.
class Rigidbody : public Component {
  public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // The body, made on first use.
    Body& body();
    static Rigidbody* of(const Body* body) {
        return body ? static_cast<Rigidbody*>(body->userData()) : nullptr;
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Content values.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;
    bool useGravity = true;
    bool isKinematic = false;
    bool interpolate = false;
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

  private:
    friend class PhysicsSystem;

    void syncFromTransform();
    void writeToTransform();
    bool live() const;

    std::shared_ptr<PhysicsSystem> system_;
    std::unique_ptr<Body> body_;
    Vector3 lastPosition_;
    Quaternion lastRotation_;
    bool registered_ = false;
};

}  // namespace engine::physics
