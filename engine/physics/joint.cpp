/*
 * Holds a body to another body, or to a place in the world, through a Bullet six-axis spring
 * constraint. The constructor settles the anchors and rest rotation, then applyLimits() sets
 * ranges and springs, and update() enters the constraint once its bodies are in the world.
 * update() has to run again when a body enters or leaves the world or its centre of mass moves.
 * Drives with a finite force cap bypass Bullet's springs: applyCappedDrives() works out their push
 * and applies it as plain forces.
 */
#include "engine/physics/joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "engine/base/math/scalar.h"
#include "engine/physics/body.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/finite.h"
#include "engine/physics/world.h"

namespace engine::physics {

namespace {

// Bullet's range for one axis: equal bounds lock it, lower above upper frees it.
void range(JointMotion motion, float low, float high, float& lower, float& upper) {
    // Limited bounds are sorted because a reversed pair would read as free: 30 and -10 become -10
    // to 30. If both are zero they come out equal, and the axis is locked.
    switch (motion) {
        case JointMotion::Locked:
            lower = upper = 0.0f;
            break;
        case JointMotion::Limited:
            lower = std::min(low, high);
            upper = std::max(low, high);
            break;
        case JointMotion::Free:
            lower = 1.0f;
            upper = -1.0f;
            break;
    }
}

}  // namespace

Joint::Joint(World& world, Body& body, Body* connected, const Vector3& anchor,
             const Vector3& connectedAnchor)
    : world_(world),
      body_(&body),
      connected_(connected),
      anchor_(anchor),
      connectedAnchor_(connectedAnchor) {
    // Damaged anchors: the body's origin, held where it is now.
    if (!finite(anchor_)) {
        anchor_ = {};
    }
    // Relies on anchor_ being repaired already, since the current point is worked out from it.
    if (!finite(connectedAnchor_)) {
        connectedAnchor_ = currentConnectedAnchor();
    }
    const Quaternion connectedRotation =
        connected_ != nullptr ? connected_->rotation() : Quaternion::identity();
    // The body's rotation as seen from the connected side, kept as the zero for angles: turned 50
    // degrees about y against 30, it rests at 20.
    restRotation_ = Quaternion::inverse(connectedRotation) * body_->rotation();
    // A joint to the world hangs on a fixed body of its own that never enters the world.
    btRigidBody& other = connected_ != nullptr ? *connected_->body_ : world_.fixedBody();
    // The identity frames are placeholders; update() sets the real ones before the constraint
    // enters the world.
    constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(
        *body_->body_, other, btTransform::getIdentity(), btTransform::getIdentity(), RO_XYZ);
    applyLimits();
    update();
}

Joint::~Joint() {
    release();
    std::erase(world_.joints_, this);
}

Vector3 Joint::currentConnectedAnchor() const {
    if (body_ == nullptr) {
        return connectedAnchor_;
    }
    const Vector3 point = body_->position() + body_->rotation() * anchor_;
    if (connected_ == nullptr) {
        return point;
    }
    return Quaternion::inverse(connected_->rotation()) * (point - connected_->position());
}

void Joint::setLimits(const JointLimits& limits) {
    limits_ = limits;
    applyLimits();
}

void Joint::applyLimits() {
    if (!constraint_) {
        return;
    }
    // A negative or non-finite limit becomes zero, which locks a Limited axis.
    const float reach = std::max(finiteOr(limits_.linearLimit, 0.0f), 0.0f);
    btVector3 lower;
    btVector3 upper;
    for (int i = 0; i < 3; ++i) {
        float lo = 0.0f;
        float hi = 0.0f;
        range(limits_.linear[static_cast<std::size_t>(i)], -reach, reach, lo, hi);
        lower[i] = lo;
        upper[i] = hi;
    }
    constraint_->setLinearLowerLimit(lower);
    constraint_->setLinearUpperLimit(upper);

    const float deg = math::kDegToRad;
    const float lowX = finiteOr(limits_.lowAngularXLimit, 0.0f) * deg;
    const float highX = finiteOr(limits_.highAngularXLimit, 0.0f) * deg;
    const float y = std::fabs(finiteOr(limits_.angularYLimit, 0.0f)) * deg;
    const float z = std::fabs(finiteOr(limits_.angularZLimit, 0.0f)) * deg;
    const float low[3] = {lowX, -y, -z};
    const float high[3] = {highX, y, z};
    for (int i = 0; i < 3; ++i) {
        float lo = 0.0f;
        float hi = 0.0f;
        range(limits_.angular[static_cast<std::size_t>(i)], low[i], high[i], lo, hi);
        lower[i] = lo;
        upper[i] = hi;
    }
    constraint_->setAngularLowerLimit(lower);
    constraint_->setAngularUpperLimit(upper);

    // Bullet numbers the axes linear x, y, z, then angular x, y, z; the last two share one drive.
    const JointDrive drives[6] = {limits_.linearDrive[0], limits_.linearDrive[1],
                                  limits_.linearDrive[2], limits_.angularXDrive,
                                  limits_.angularYZDrive, limits_.angularYZDrive};
    for (int i = 0; i < 6; ++i) {
        const float spring = std::max(finiteOr(drives[i].spring, 0.0f), 0.0f);
        const float damper = std::max(finiteOr(drives[i].damper, 0.0f), 0.0f);
        const bool on = spring > 0.0f || damper > 0.0f;
        // NaN reads as uncapped; a negative cap as no push at all.
        capped_[static_cast<std::size_t>(i)] = on && std::isfinite(drives[i].maximumForce);
        // A capped drive leaves Bullet's spring off, since applyCappedDrives() pushes for it; with
        // both on it would act twice.
        constraint_->enableSpring(i, on && !capped_[static_cast<std::size_t>(i)]);
        constraint_->setStiffness(i, spring);
        constraint_->setDamping(i, damper);
        constraint_->setEquilibriumPoint(i, 0.0f);
    }
}

void Joint::update() {
    const bool live = body_ != nullptr && body_->inWorld_ &&
                      (connected_ == nullptr || connected_->inWorld_) && constraint_ != nullptr;
    if (!live) {
        if (inWorld_) {
            // The constraint itself is kept for a later return to the world, unlike in release().
            world_.bulletWorld().removeConstraint(constraint_.get());
            inWorld_ = false;
        }
        return;
    }
    // Bullet's frames sit on the centres of mass, which game code may move at any time.
    const btTransform frameA(btQuaternion::getIdentity(), toBt(anchor_ - body_->placedCentre_));
    const Vector3 connectedCentre = connected_ != nullptr ? connected_->placedCentre_ : Vector3{};
    // The rest rotation lines both frames up at the pose the joint was made in.
    const btTransform frameB(toBt(restRotation_), toBt(connectedAnchor_ - connectedCentre));
    constraint_->setFrames(frameA, frameB);
    if (!inWorld_) {
        // The joined bodies do not collide with each other.
        world_.bulletWorld().addConstraint(constraint_.get(), true);
        inWorld_ = true;
    }
}

// Works out a spring and damper push per capped axis, in the body's axes, and applies it to both
// sides in opposite directions. Bullet clears applied forces after stepping, so this is needed
// afresh before each step. inWorld_ also guards the body pointers, as release() clears it before
// they are nulled.
void Joint::applyCappedDrives() {
    if (!inWorld_ || std::none_of(capped_.begin(), capped_.end(), [](bool c) { return c; })) {
        return;
    }
    const JointDrive drives[6] = {limits_.linearDrive[0], limits_.linearDrive[1],
                                  limits_.linearDrive[2], limits_.angularXDrive,
                                  limits_.angularYZDrive, limits_.angularYZDrive};
    // Joint axes are the body's axes at the anchor; offsets and rates are the connected side's
    // relative to the body's, so a positive push moves the body towards its rest.
    const Quaternion rotation = body_->rotation();
    const Quaternion toJoint = Quaternion::inverse(rotation);
    const Vector3 point = body_->position() + rotation * anchor_;
    const Vector3 otherPoint =
        connected_ != nullptr ? connected_->position() + connected_->rotation() * connectedAnchor_
                              : connectedAnchor_;
    const Vector3 otherVelocity =
        connected_ != nullptr ? connected_->pointVelocity(otherPoint) : Vector3{};
    const Vector3 offset = toJoint * (otherPoint - point);
    const Vector3 closing = toJoint * (otherVelocity - body_->pointVelocity(point));
    const Quaternion otherRotation =
        (connected_ != nullptr ? connected_->rotation() : Quaternion::identity()) * restRotation_;
    Quaternion turn = toJoint * otherRotation;
    // A quaternion and its negative are the same rotation; a positive w picks the shorter way
    // round, so 270 degrees becomes 90 the other way.
    if (turn.w < 0.0f) {
        turn = Quaternion{-turn.x, -turn.y, -turn.z, -turn.w};
    }
    const float sine = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z);
    const float angle = 2.0f * std::atan2(sine, turn.w);
    // The vector part has length sin(angle / 2), so this rescales it to the axis times the angle
    // in radians: 90 degrees about y gives (0, 1.571, 0). Near zero the division would blow up, so
    // the twist is dropped.
    const Vector3 twist =
        sine > 1e-6f ? Vector3{turn.x, turn.y, turn.z} * (angle / sine) : Vector3{};
    const Vector3 otherSpin = connected_ != nullptr ? connected_->angularVelocity() : Vector3{};
    const Vector3 spin = toJoint * (otherSpin - body_->angularVelocity());

    Vector3 force;
    Vector3 torque;
    for (int i = 0; i < 6; ++i) {
        if (!capped_[static_cast<std::size_t>(i)]) {
            continue;
        }
        const JointDrive& drive = drives[i];
        const float cap = std::max(drive.maximumForce, 0.0f);
        const float spring = std::max(finiteOr(drive.spring, 0.0f), 0.0f);
        const float damper = std::max(finiteOr(drive.damper, 0.0f), 0.0f);
        const int axis = i % 3;
        // Spring 100 at offset 0.5 with damper 10 at rate -1 pushes 40; a cap of 25 cuts that to
        // 25. The cap holds per axis, not for the combined force.
        const float push = i < 3 ? spring * offset[axis] + damper * closing[axis]
                                 : spring * twist[axis] + damper * spin[axis];
        (i < 3 ? force : torque)[axis] = math::clamp(push, -cap, cap);
    }
    const btVector3 worldForce = toBt(rotation * force);
    const btVector3 worldTorque = toBt(rotation * torque);
    // A sleeping body would not respond to the force, so it is woken first.
    body_->body_->activate();
    body_->body_->applyForce(worldForce, toBt(point - body_->worldCenterOfMass()));
    body_->body_->applyTorque(worldTorque);
    // The connected body takes the opposite push at its own anchor point; a joint to the world has
    // nothing to push back on.
    if (connected_ != nullptr) {
        connected_->body_->activate();
        connected_->body_->applyForce(-worldForce,
                                      toBt(otherPoint - connected_->worldCenterOfMass()));
        connected_->body_->applyTorque(-worldTorque);
    }
}

// Has to be called while the body still exists, because the constraint refers to its Bullet body.
// The nulled pointer is how an owner can tell which side was lost.
void Joint::forgetBody(const Body& body) {
    if (body_ == &body || connected_ == &body) {
        release();
        body_ = body_ == &body ? nullptr : body_;
        connected_ = connected_ == &body ? nullptr : connected_;
    }
}

void Joint::release() {
    if (constraint_ && inWorld_) {
        world_.bulletWorld().removeConstraint(constraint_.get());
    }
    // With the flag cleared, update() will not try to remove the constraint that is gone, and a
    // second release() does nothing.
    inWorld_ = false;
    constraint_.reset();
}

}  // namespace engine::physics
