/*
 * Drives a Joint from the content fields of its component. build() makes the joint from the
 * current Rigidbodies and records what it was built with; sync() compares that record with the
 * present, then rebuilds or just sends changed limits. Without an active Rigidbody on the object
 * no joint is made, and the next sync() tries again.
 */
#include "engine/physics/configurable_joint.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

ConfigurableJoint::~ConfigurableJoint() {
    if (system_ != nullptr) {
        system_->remove(*this);
    }
}

void ConfigurableJoint::OnEnable() {
    if (system_ == nullptr) {
        system_ = PhysicsSystem::of(engine());
    }
    system_->add(*this);
    build();
}

void ConfigurableJoint::OnDisable() {
    if (system_ != nullptr) {
        system_->remove(*this);
    }
    joint_.reset();
    builtBody_ = {};
    builtConnected_ = {};
}

void ConfigurableJoint::OnDestroy() {
    OnDisable();
}

JointLimits ConfigurableJoint::limits() const {
    JointLimits l;
    l.linear = {linearX, linearY, linearZ};
    l.angular = {angularX, angularY, angularZ};
    l.linearLimit = linearLimit;
    l.lowAngularXLimit = lowAngularXLimit;
    l.highAngularXLimit = highAngularXLimit;
    l.angularYLimit = angularYLimit;
    l.angularZLimit = angularZLimit;
    l.linearDrive = {linearDriveX, linearDriveY, linearDriveZ};
    l.angularXDrive = angularXDrive;
    l.angularYZDrive = angularYZDrive;
    return l;
}

void ConfigurableJoint::build(bool anchorFromPose) {
    joint_.reset();
    builtBody_ = gameObject().component<Rigidbody>();
    builtConnected_ = connectedBody;
    builtWithConnected_ = false;
    Rigidbody* own = builtBody_.get();
    if (own == nullptr || !own->isActiveAndEnabled()) {
        return;
    }
    Rigidbody* other = builtConnected_.get();
    // A joint connected to its own body counts as one to the world.
    Body* connected = other != nullptr && other != own ? &other->body() : nullptr;
    Body& body = own->body();
    builtWithConnected_ = connected != nullptr;
    if (automaticConnectedAnchor || anchorFromPose) {
        // Puts the anchor into world space, then into the connected frame: with unrotated bodies
        // at (0, 5, 0) and (2, 5, 0), anchor (0, 1, 0) is the point (0, 6, 0) and connectedAnchor
        // becomes (-2, 1, 0).
        const Vector3 point = body.position() + body.rotation() * anchor;
        connectedAnchor = connected != nullptr ? Quaternion::inverse(connected->rotation()) *
                                                     (point - connected->position())
                                               : point;
    }
    joint_ = system_->world().createJoint(body, connected, anchor, connectedAnchor);
    joint_->setLimits(limits());
}

void ConfigurableJoint::sync() {
    const bool bodyGone =
        builtBody_.get() == nullptr || (joint_ != nullptr && joint_->body() == nullptr);
    // builtWithConnected_ tells a joint that lost its connected body from one made to the world,
    // as both report a null connectedBody(). The stored anchor was in the lost body's frame, so it
    // is taken again from the pose.
    if (joint_ != nullptr && !bodyGone && builtWithConnected_ &&
        joint_->connectedBody() == nullptr) {
        build(true);  // the connected body was destroyed
        return;
    }
    const bool connectedChanged = connectedBody.get() != builtConnected_.get();
    if (joint_ == nullptr || bodyGone || connectedChanged ||
        gameObject().component<Rigidbody>().get() != builtBody_.get()) {
        build();
        return;
    }
    const JointLimits wanted = limits();
    if (!(wanted == joint_->limits())) {
        joint_->setLimits(wanted);
    }
}

}  // namespace engine::physics
