#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/physics/force_mode.h"

class btRigidBody;
class btCompoundShape;

namespace engine::physics {

class Collider;
class World;
class WheelCollider;

// A rigid body. Its pose is the pose of the owning object; the centre of mass sits at a local
// offset from it. Drag works as velocity *= 1 / (1 + drag * step) after every step.
// Made by World::createBody; destroying it takes it out of the world.
class Body {
  public:
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body at once (a teleport: no sweep, velocities kept).
    void setPose(const Vector3& position, const Quaternion& rotation);
    void setPosition(const Vector3& position) { setPose(position, rotation()); }
    void setRotation(const Quaternion& rotation) { setPose(position(), rotation); }

    // Moves the body to the pose during the next step. A kinematic body sweeps there with the
    // velocity that takes it there in one step, so it pushes and carries what it meets; any
    // other body is placed there at the start of the step.
    void movePosition(const Vector3& position);
    void moveRotation(const Quaternion& rotation);
    // Whether the last step moved the body by movePosition or moveRotation.
    bool movedInLastStep() const { return movedInLastStep_; }

    Vector3 velocity() const;
    void setVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;  // rad/s, world axes
    void setAngularVelocity(const Vector3& angularVelocity);
    // Velocity of the body's material at a world point.
    Vector3 pointVelocity(const Vector3& worldPoint) const;
    // Mass the body shows to a push along unit direction at a world point (turning included).
    float effectiveMassAt(const Vector3& worldPoint, const Vector3& direction) const;

    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float angularDrag);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float maxAngularVelocity);

    // Centre of mass in the body's local frame; computed from the colliders until set.
    Vector3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vector3& local);
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments of inertia (kg*m^2) about the centre of mass, body axes.
    Vector3 inertiaTensor() const { return inertia_; }

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    AxisLocks axisLocks() const { return locks_; }
    void setAxisLocks(const AxisLocks& locks);
    // Render-side smoothing flag; the simulation itself does not use it.
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool interpolate) { interpolate_ = interpolate; }
    // Bodies that may sleep rest when still; a body carrying wheels never sleeps.
    bool sleepAllowed() const { return sleepAllowed_; }
    void setSleepAllowed(bool allowed);
    bool isSleeping() const;
    void wakeUp();
    // A disabled body leaves the simulation (and its colliders with it) until enabled again.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Pushes away from centre, falling off linearly to nothing at radius, acting at the
    // body's point nearest to centre.
    void addExplosionForce(float strength, const Vector3& centre, float radius,
                           ForceMode mode = ForceMode::Force);

    // Owner handle for the object layer (the component that made the body).
    void* userData() const { return userData_; }
    void setUserData(void* userData) { userData_ = userData; }

    World& world() const { return world_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // Contact friction and bounce of the whole body: Bullet keeps one of each per body, taken
    // from the first collider's material.
    float friction() const;
    float bounciness() const;

  private:
    friend class World;
    friend class Collider;
    friend class WheelCollider;
    friend class Joint;

    explicit Body(World& world);

    // Rebuilds the compound's child transforms, mass properties and registration.
    void rebuildShape();
    void updateMassProperties();
    void addToWorld();
    void removeFromWorld();
    void applyMoves(float dt);
    void applyPendingForces(float dt);
    void applyDrag(float dt);
    void attachCollider(Collider& collider);
    void detachCollider(Collider& collider);
    void syncTriggers();
    void updateWheelShares();
    // Bullet transform of the centre of mass for an object pose.
    void placeCentre(const Vector3& position, const Quaternion& rotation);
    void refreshActivation();

    World& world_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> children_;  // compound child i is children_[i]
    std::vector<Collider*> triggers_;  // attached triggers, standing as their own objects
    std::vector<WheelCollider*> wheels_;
    void* userData_ = nullptr;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    Vector3 centerOfMass_;
    Vector3 placedCentre_;  // the offset the Bullet transform was placed with
    bool centerOfMassSet_ = false;
    Vector3 inertia_{1.0f, 1.0f, 1.0f};
    bool kinematic_ = false;
    bool useGravity_ = true;
    AxisLocks locks_;
    bool interpolate_ = false;
    bool sleepAllowed_ = true;
    bool enabled_ = true;
    bool inWorld_ = false;
    bool wheelSharesDirty_ = true;

    // Accumulated until the next step (world axes).
    Vector3 pendingForce_;
    Vector3 pendingTorque_;
    Vector3 pendingAngularAcceleration_;

    // Moves asked for the next step.
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    bool movedInLastStep_ = false;

    // Velocities at the start of the current step, for impact reports.
    Vector3 preStepVelocity_;
};

}  // namespace engine::physics
