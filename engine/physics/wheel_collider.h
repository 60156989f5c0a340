#pragma once

#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/physics/wheel_friction_curve.h"

namespace engine::physics {

class Body;
class Collider;
class World;

// Ground contact of a wheel in the last simulated step.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f;         // suspension load, N
    float forwardSlip = 0.0f;   // > 0 spinning faster than the ground, < 0 slower (-1 locked)
    float sidewaysSlip = 0.0f;  // radians, > 0 sliding towards the wheel's right
    Collider* collider = nullptr;
};

// A ray-cast wheel on a body. Each step it casts one ray down its suspension, pushes the body
// with spring, damper and the wheel's share of the body's weight, and turns the contact's
// slip into tyre forces through the friction curves while integrating its own spin.
//
// Frame: the wheel's pose is given relative to the body's frame; its up is the suspension
// axis (the wheel hangs along -up), its forward turned about up by steerAngle (degrees,
// positive turns towards +x) is the rolling direction. Made by World::createWheel.
class WheelCollider {
  public:
    ~WheelCollider();
    WheelCollider(const WheelCollider&) = delete;
    WheelCollider& operator=(const WheelCollider&) = delete;

    // The body the wheel pushes; null once that body is destroyed.
    Body* body() const { return body_; }

    void setLocalPose(const Vector3& position, const Quaternion& rotation);
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    // World scale along the suspension; radius and suspension distance are multiplied by it.
    float scale() const { return scale_; }
    void setScale(float scale);

    Vector3 center() const { return center_; }
    void setCenter(const Vector3& center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float distance);
    JointSpring suspensionSpring() const { return spring_; }
    void setSuspensionSpring(const JointSpring& spring);
    float mass() const { return mass_; }
    void setMass(float mass);
    float forceAppPointDistance() const { return forceAppPointDistance_; }
    void setForceAppPointDistance(float distance);
    float wheelDampingRate() const { return dampingRate_; }
    void setWheelDampingRate(float rate);
    WheelFrictionCurve forwardFriction() const { return forwardFriction_; }
    void setForwardFriction(const WheelFrictionCurve& curve) { forwardFriction_ = curve; }
    WheelFrictionCurve sidewaysFriction() const { return sidewaysFriction_; }
    void setSidewaysFriction(const WheelFrictionCurve& curve) { sidewaysFriction_ = curve; }

    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float torque);
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float torque);
    float steerAngle() const { return steerAngle_; }
    void setSteerAngle(float degrees);

    // Spin in revolutions per minute, positive rolling forward.
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    // False and a zeroed hit when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // World pose of the wheel's centre as the suspension holds it, and its world rotation
    // (steer included, spin not).
    Vector3 wheelPosition() const { return wheelPosition_; }
    // Suspension travel: 0 fully compressed, 1 fully extended (also in the air).
    float travel() const { return travel_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    void* userData() const { return userData_; }
    void setUserData(void* userData) { userData_ = userData; }

  private:
    friend class World;
    friend class Body;

    explicit WheelCollider(Body& body);

    // Ground query and forces for one step of length dt (before the body integrates).
    void simulate(float dt);
    void setAirborne();

    World& world_;
    Body* body_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    float scale_ = 1.0f;
    Vector3 center_;
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    JointSpring spring_{35000.0f, 4500.0f, 0.5f};
    float mass_ = 20.0f;
    float forceAppPointDistance_ = 0.0f;
    float dampingRate_ = 0.25f;
    WheelFrictionCurve forwardFriction_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;
    bool enabled_ = true;
    void* userData_ = nullptr;

    // Spin and the last step's results.
    float omega_ = 0.0f;  // rad/s
    float sprungShare_ = 0.25f;
    bool grounded_ = false;
    WheelHit hit_;
    Vector3 wheelPosition_;
    float travel_ = 1.0f;
};

}  // namespace engine::physics
