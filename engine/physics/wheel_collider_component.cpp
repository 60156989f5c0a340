/*
 * Keeps one WheelCollider attached to the nearest Rigidbody above the object, rebuilding it when
 * that link goes stale. Both collider() and sync() compare the stored generation with the physics
 * system's and call create() on a mismatch, which searches the hierarchy again. A rebuilt wheel
 * takes its settings from the old wheel if there is one, else from the content fields. OnEnable
 * registers the component with the system, and OnDisable takes it out and switches the wheel off.
 */
#include "engine/physics/wheel_collider_component.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

WheelColliderComponent::~WheelColliderComponent() {
    if (system_ != nullptr) {
        system_->remove(*this);
    }
}

WheelCollider* WheelColliderComponent::collider() {
    if (system_ == nullptr) {
        system_ = PhysicsSystem::of(engine());
    }
    if (!wheel_ || wheel_->body() == nullptr || generation_ != system_->bodyGeneration()) {
        create();
    }
    return wheel_.get();
}

// Stores the generation before anything else, so a search that finds no change, or no body, does
// not count as stale again through the generation.
void WheelColliderComponent::create() {
    generation_ = system_->bodyGeneration();
    Handle<Rigidbody> found = gameObject().componentInParent<Rigidbody>(true);
    if (wheel_ && wheel_->body() != nullptr && found.get() == rigidbody_.get()) {
        return;  // still on the same body
    }
    rigidbody_ = found;
    Rigidbody* rb = rigidbody_.get();
    if (rb == nullptr) {
        wheel_.reset();
        return;
    }
    // A wheel moving to another body keeps what game code set on it.
    auto next = system_->world().createWheel(rb->body());
    WheelCollider& w = *next;
    if (wheel_) {
        const WheelCollider& old = *wheel_;
        w.setCenter(old.center());
        w.setRadius(old.radius());
        w.setSuspensionDistance(old.suspensionDistance());
        w.setSuspensionSpring(old.suspensionSpring());
        w.setMass(old.mass());
        w.setForceAppPointDistance(old.forceAppPointDistance());
        w.setWheelDampingRate(old.wheelDampingRate());
        w.setForwardFriction(old.forwardFriction());
        w.setSidewaysFriction(old.sidewaysFriction());
        w.setMotorTorque(old.motorTorque());
        w.setBrakeTorque(old.brakeTorque());
        w.setSteerAngle(old.steerAngle());
    } else {
        w.setCenter(center);
        w.setRadius(radius);
        w.setSuspensionDistance(suspensionDistance);
        w.setSuspensionSpring(suspensionSpring);
        w.setMass(mass);
        w.setForceAppPointDistance(forceAppPointDistance);
        w.setWheelDampingRate(wheelDampingRate);
        w.setForwardFriction(forwardFriction);
        w.setSidewaysFriction(sidewaysFriction);
    }
    w.setUserData(this);
    // The old wheel dies here, after its settings were copied. sync() must follow, as it works on
    // wheel_, and with a fresh wheel it does not call create() again.
    wheel_ = std::move(next);
    sync();
}

void WheelColliderComponent::OnEnable() {
    if (WheelCollider* w = collider()) {
        w->setEnabled(true);
    }
    // No null check is needed: collider() above has set system_, even when it returns null.
    system_->add(*this);
}

void WheelColliderComponent::OnDisable() {
    if (system_ != nullptr) {
        system_->remove(*this);
    }
    if (wheel_) {
        wheel_->setEnabled(false);
    }
}

void WheelColliderComponent::OnDestroy() {
    OnDisable();
    wheel_.reset();
}

void WheelColliderComponent::sync() {
    if (!wheel_ || wheel_->body() == nullptr || generation_ != system_->bodyGeneration()) {
        create();
        if (!wheel_) {
            return;
        }
    }
    Rigidbody* rb = rigidbody_.get();
    if (rb == nullptr) {
        return;
    }
    Vector3 p;
    Quaternion q;
    relativePose(transform(), rb->transform(), p, q);
    wheel_->setLocalPose(p, q);
    // The absolute value keeps a mirrored object's size: a y scale of -2 gives 2, where setScale
    // would replace a negative value with 1.
    wheel_->setScale(std::fabs(transform().worldScale().y));
    wheel_->setEnabled(isActiveAndEnabled());
}

}  // namespace engine::physics
