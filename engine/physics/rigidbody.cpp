/*
 * Ties a component's transform to a body in the physics world. The body is made on first need and
 * takes part in the simulation only between OnEnable and OnDisable. Around each step PhysicsSystem
 * calls syncFromTransform and then writeToTransform, and the last pose seen by either tells game
 * code's moves from the simulation's own.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_system.h"

namespace engine::physics {

// Covers a component that dies while still enabled; after OnDisable the system no longer lists it.
Rigidbody::~Rigidbody() {
    if (registered_ && system_ != nullptr) {
        system_->remove(*this);
    }
}

// Creates the body on the first call, so callers need not wait for Awake.
Body& Rigidbody::body() {
    if (!body_) {
        system_ = PhysicsSystem::of(engine());
        body_ = system_->world().createBody(mass);
        body_->setUserData(this);
        body_->setDrag(drag);
        body_->setAngularDrag(angularDrag);
        body_->setMaxAngularVelocity(maxAngularVelocity);
        body_->setUseGravity(useGravity);
        body_->setKinematic(isKinematic);
        body_->setInterpolate(interpolate);
        AxisLocks locks;
        locks.positionX = freezePositionX;
        locks.positionY = freezePositionY;
        locks.positionZ = freezePositionZ;
        locks.rotationX = freezeRotationX;
        locks.rotationY = freezeRotationY;
        locks.rotationZ = freezeRotationZ;
        body_->setAxisLocks(locks);
        lastPosition_ = transform().position();
        lastRotation_ = transform().rotation();
        body_->setPose(lastPosition_, lastRotation_);
        // Until the object is enabled the body stays out of the simulation.
        body_->setEnabled(live());
    }
    return *body_;
}

bool Rigidbody::live() const {
    return registered_;
}

void Rigidbody::Awake() {
    body();
}

void Rigidbody::OnEnable() {
    Body& b = body();
    registered_ = true;
    system_->add(*this);
    // Moves made while disabled become the starting pose.
    lastPosition_ = transform().position();
    lastRotation_ = transform().rotation();
    b.setPose(lastPosition_, lastRotation_);
    b.setEnabled(true);
}

void Rigidbody::OnDisable() {
    if (registered_) {
        registered_ = false;
        system_->remove(*this);
    }
    if (body_) {
        body_->setEnabled(false);
    }
}

void Rigidbody::OnDestroy() {
    OnDisable();
    // A later call to body() would create a new one.
    body_.reset();
}

void Rigidbody::syncFromTransform() {
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    // Exact comparison works because the stored pose was read from this same transform, so any
    // difference is a new write.
    if (p != lastPosition_ || q != lastRotation_) {
        body_->setPose(p, q);
        lastPosition_ = p;
        lastRotation_ = q;
    }
}

void Rigidbody::writeToTransform() {
    if (body_->isKinematic() && !body_->movedInLastStep()) {
        return;  // the transform drives a kinematic body, unless game code moved the body
    }
    Transform& t = transform();
    t.setPositionAndRotation(body_->position(), body_->rotation());
    // Read back what the hierarchy stored, so that only game code's writes count as moves.
    lastPosition_ = t.position();
    lastRotation_ = t.rotation();
}

}  // namespace engine::physics
