/*
 * Wraps a Bullet rigid body whose compound shape is built from the attached colliders, and
 * converts between the object's pose and Bullet's pose, which sits at the centre of mass. Collider
 * changes go through rebuildShape, which refills the compound and calls updateMassProperties for
 * the centre, child offsets and inertia. Continuous forces and move targets are stored until
 * applyPendingForces and applyMoves use them with the step's dt, while impulses and velocity
 * changes act at once. children_ follows the compound's child order; triggers_ holds the enabled
 * trigger colliders, which stay out of the compound.
 */
#include "engine/physics/body.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/finite.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world.h"

namespace engine::physics {

namespace {

// Keeps the mass above zero: addForce divides by it, and Bullet takes zero mass to mean a body
// that cannot be moved.
constexpr float kMinMass = 1e-7f;

// Uses only the basis, so it turns a direction and ignores the transform's origin.
Vector3 rotate(const btTransform& t, const Vector3& v) {
    return fromBt(t.getBasis() * toBt(v));
}

}  // namespace

Body::Body(World& world) : world_(world) {
    // Built without Bullet's dynamic AABB tree and with room for four children. The rigid body
    // keeps a raw pointer to it, so the compound must outlive body_.
    compound_ = std::make_unique<btCompoundShape>(false, 4);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(),
                                                  btVector3(inertia_.x, inertia_.y, inertia_.z));
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(1);
    // Stops Bullet from overwriting the body's gravity with the world's when it is added.
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(toBt(world_.gravity()));
    // Comes before adding, because Bullet picks the default collision group from whether the body
    // is static or kinematic at that moment.
    updateMassProperties();
    addToWorld();
}

Body::~Body() {
    // Walks a copy, so a detachCollider call made by attach cannot invalidate the loop.
    for (Collider* c : std::vector<Collider*>(colliders_)) {
        c->attach(nullptr, c->position(), c->rotation());
    }
    for (WheelCollider* w : wheels_) {
        // The wheels outlive this body, so their back pointers must not dangle.
        w->body_ = nullptr;
    }
    // Joints go before the rigid body leaves the world, since their constraints point at it.
    world_.forgetJointsOf(*this);
    removeFromWorld();
    world_.forgetBody(*this);
    std::erase(world_.bodies_, this);
}

void Body::addToWorld() {
    if (inWorld_ || !enabled_) {
        return;
    }
    world_.bulletWorld().addRigidBody(body_.get());
    // The world's own gravity setting is bypassed: each body holds its own.
    body_->setGravity(useGravity_ ? toBt(world_.gravity()) : btVector3(0, 0, 0));
    inWorld_ = true;
    for (Collider* t : triggers_) {
        t->link();
    }
    refreshActivation();
}

void Body::removeFromWorld() {
    if (!inWorld_) {
        return;
    }
    world_.bulletWorld().removeRigidBody(body_.get());
    inWorld_ = false;
    for (Collider* t : triggers_) {
        t->unlink();
    }
}

Vector3 Body::position() const {
    const btTransform& t = body_->getWorldTransform();
    // Subtracts placedCentre_, the centre the transform was last built with, not centerOfMass_,
    // which may already have changed. With a centre at (0, 1, 0), no rotation and a Bullet origin
    // at (0, 5, 0), the object is at (0, 4, 0).
    return fromBt(t.getOrigin()) - rotate(t, placedCentre_);
}

Quaternion Body::rotation() const {
    return fromBt(body_->getWorldTransform().getRotation());
}

void Body::placeCentre(const Vector3& position, const Quaternion& rotation) {
    btTransform t(toBt(rotation).normalized(), btVector3(0, 0, 0));
    // The inverse of position(): the origin is the object position plus the rotated centre of
    // mass.
    t.setOrigin(toBt(position) + t.getBasis() * toBt(centerOfMass_));
    placedCentre_ = centerOfMass_;
    body_->setWorldTransform(t);
    // Moved too, so Bullet does not read the jump as motion from the old pose.
    body_->setInterpolationWorldTransform(t);
    if (inWorld_) {
        // Refreshes the broadphase box, so queries made before the next step find the body at its
        // new place.
        world_.bulletWorld().updateSingleAabb(body_.get());
    }
}

void Body::setPose(const Vector3& position, const Quaternion& rotation) {
    // One bad component drops the whole pose, because a NaN in the transform would spread through
    // the simulation.
    if (!finite(position) || !std::isfinite(rotation.x) || !std::isfinite(rotation.y) ||
        !std::isfinite(rotation.z) || !std::isfinite(rotation.w)) {
        return;
    }
    placeCentre(position, rotation);
    syncTriggers();
    wakeUp();
}

void Body::movePosition(const Vector3& position) {
    if (finite(position)) {
        // Only stored; applyMoves uses it at the next step, and a later call before then replaces
        // it.
        movePosition_ = position;
    }
}

void Body::moveRotation(const Quaternion& rotation) {
    if (std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
        std::isfinite(rotation.w)) {
        moveRotation_ = rotation;
    }
}

void Body::applyMoves(float dt) {
    movedInLastStep_ = false;
    if (!movePosition_ && !moveRotation_) {
        return;
    }
    // A target given for only one of the two keeps the current value of the other.
    const Vector3 position = movePosition_ ? *movePosition_ : this->position();
    const Quaternion rotation = moveRotation_ ? *moveRotation_ : this->rotation();
    // Cleared so that a target serves one step and the body does not keep being pulled back to it.
    movePosition_.reset();
    moveRotation_.reset();
    movedInLastStep_ = true;
    // Without a kinematic body in the world there is no velocity to derive, so the move is a plain
    // teleport.
    if (!kinematic_ || !inWorld_) {
        setPose(position, rotation);
        return;
    }
    // Bullet gives a kinematic body the velocity from its previous pose (kept as the
    // interpolation pose) to the new one at the start of the step.
    const btTransform previous = body_->getWorldTransform();
    placeCentre(position, rotation);
    // Must follow placeCentre, which sets both transforms to the new pose; otherwise the
    // difference, and with it the velocity, would be zero.
    body_->setInterpolationWorldTransform(previous);
    // The same velocity now, so the step's impact reports see the body moving.
    btVector3 linear;
    btVector3 angular;
    // Pose change divided by time: 0.1 units in a 0.02 s step gives a speed of 5.
    btTransformUtil::calculateVelocity(previous, body_->getWorldTransform(), dt, linear, angular);
    body_->setLinearVelocity(linear);
    body_->setAngularVelocity(angular);
    syncTriggers();
}

Vector3 Body::velocity() const {
    return fromBt(body_->getLinearVelocity());
}

void Body::setVelocity(const Vector3& velocity) {
    if (!finite(velocity)) {
        return;
    }
    // The factor is 0 on a locked axis and 1 elsewhere, so a lock also holds against direct
    // writes.
    body_->setLinearVelocity(toBt(velocity) * body_->getLinearFactor());
    // Setting zero does not wake the body, so stopping a sleeping one leaves it asleep.
    if (velocity.sqrMagnitude() > 0.0f) {
        wakeUp();
    }
}

Vector3 Body::angularVelocity() const {
    return fromBt(body_->getAngularVelocity());
}

void Body::setAngularVelocity(const Vector3& angularVelocity) {
    if (!finite(angularVelocity)) {
        return;
    }
    body_->setAngularVelocity(toBt(angularVelocity) * body_->getAngularFactor());
    if (angularVelocity.sqrMagnitude() > 0.0f) {
        wakeUp();
    }
}

Vector3 Body::pointVelocity(const Vector3& worldPoint) const {
    // A world-space arm from the centre of mass; Bullet returns the linear velocity plus the
    // angular velocity crossed with it.
    const btVector3 rel = toBt(worldPoint) - body_->getCenterOfMassPosition();
    return fromBt(body_->getVelocityInLocalPoint(rel));
}

float Body::effectiveMassAt(const Vector3& worldPoint, const Vector3& direction) const {
    if (kinematic_) {
        return mass_;
    }
    const btVector3 arm = toBt(worldPoint) - body_->getCenterOfMassPosition();
    const btVector3 axis = arm.cross(toBt(direction));
    // The inverse mass plus the inverse inertia felt through the lever arm, for a unit-length
    // direction. With mass 2, an arm of 1 across the direction and an inverse inertia of 0.5, it
    // is 0.5 + 0.5, so the effective mass is 1. A direction along the arm gives the full mass.
    const float inverse = body_->getInvMass() + axis.dot(body_->getInvInertiaTensorWorld() * axis);
    return inverse > 0.0f ? 1.0f / inverse : mass_;
}

void Body::setMass(float mass) {
    // NaN and infinity become 1, while zero and negative values become kMinMass.
    mass = std::isfinite(mass) ? std::max(mass, kMinMass) : 1.0f;
    if (mass == mass_) {
        return;
    }
    mass_ = mass;
    updateMassProperties();
    wheelSharesDirty_ = true;
}

void Body::setDrag(float drag) {
    // A negative value would make applyDrag speed the body up.
    drag_ = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
}

void Body::setAngularDrag(float angularDrag) {
    angularDrag_ = std::isfinite(angularDrag) ? std::max(angularDrag, 0.0f) : 0.0f;
}

void Body::setMaxAngularVelocity(float maxAngularVelocity) {
    maxAngularVelocity_ =
        std::isfinite(maxAngularVelocity) ? std::max(maxAngularVelocity, 0.0f) : 7.0f;
}

void Body::setCenterOfMass(const Vector3& local) {
    if (!finite(local)) {
        return;
    }
    if (centerOfMassSet_ && local == centerOfMass_) {
        return;  // set every step with the same value: nothing to redo
    }
    centerOfMassSet_ = true;
    centerOfMass_ = local;
    updateMassProperties();
}

void Body::resetCenterOfMass() {
    centerOfMassSet_ = false;
    updateMassProperties();
}

Vector3 Body::worldCenterOfMass() const {
    return fromBt(body_->getCenterOfMassPosition());
}

void Body::updateMassProperties() {
    // Keep the object pose and the motion of the object's points while the centre moves.
    const Vector3 objectPosition = position();
    const Quaternion objectRotation = rotation();
    const Vector3 oldCentreWorld = worldCenterOfMass();

    float totalVolume = 0.0f;
    Vector3 centroid;
    for (Collider* c : children_) {
        const float v = c->volume();
        totalVolume += v;
        // Weights each shape centre by volume: volumes 1 at x = 0 and 3 at x = 4 put the centre at
        // x = 3.
        centroid += (c->localPosition() + c->localRotation() * c->shapeCenter()) * v;
    }
    // A centre set by hand wins over the computed one until resetCenterOfMass.
    if (!centerOfMassSet_) {
        centerOfMass_ = totalVolume > 0.0f ? centroid / totalVolume : Vector3{};
    }

    // Children sit relative to the centre of mass.
    const btTransform shift(btQuaternion::getIdentity(), toBt(-centerOfMass_));
    // Relies on children_[i] being child i of the compound, as rebuildShape leaves them. The false
    // argument puts off the bounds update, which is done once after the loop.
    for (int i = 0; i < static_cast<int>(children_.size()); ++i) {
        const Collider& c = *children_[i];
        const btTransform local =
            toBt(c.localPosition(), c.localRotation()) * toBt(c.shapeOffset_, c.shapeRotation_);
        compound_->updateChildTransform(i, shift * local, false);
    }
    compound_->recalculateLocalAabb();

    Vector3 inertia;
    if (totalVolume > 0.0f) {
        for (Collider* c : children_) {
            // The mass is shared out by volume, then each shape's own inertia is moved to the
            // common centre by the parallel axis theorem. A share of 2 at offset (0, 3, 0) adds 2
            // * 9 = 18 about x and z and nothing about y.
            const float m = mass_ * c->volume() / totalVolume;
            btVector3 li(0, 0, 0);
            c->btShape_->calculateLocalInertia(m, li);
            const Vector3 d =
                c->localPosition() + c->localRotation() * c->shapeCenter() - centerOfMass_;
            inertia +=
                Vector3{li.x() + m * (d.y * d.y + d.z * d.z), li.y() + m * (d.x * d.x + d.z * d.z),
                        li.z() + m * (d.x * d.x + d.y * d.y)};
        }
    } else {
        // A body without colliders turns like a solid ball of radius 0.5.
        const float i = 0.1f * mass_;
        // Two fifths of the mass times the radius squared: 0.4 * 0.25 = 0.1 per unit of mass.
        inertia = {i, i, i};
    }
    // Bullet takes zero inertia to mean an axis that cannot turn, so each axis keeps a small
    // positive value.
    const float floor = 1e-6f * mass_;
    inertia_ = {std::max(inertia.x, floor), std::max(inertia.y, floor), std::max(inertia.z, floor)};
    if (kinematic_) {
        // Zero mass gives a zero inverse mass, so forces and contacts do not push a kinematic
        // body.
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        body_->setMassProps(mass_, toBt(inertia_));
    }
    body_->updateInertiaTensor();

    const btVector3 v = body_->getLinearVelocity();
    const btVector3 w = body_->getAngularVelocity();
    // Uses the pose read at the top, so the object stays where it was while Bullet's origin moves
    // to the new centre.
    placeCentre(objectPosition, objectRotation);
    // The new centre moves with the old rigid motion.
    const btVector3 offset = body_->getCenterOfMassPosition() - toBt(oldCentreWorld);
    // Turning at 2 about z with the centre shifted by (1, 0, 0) adds (0, 2, 0). The angular
    // velocity needs no change, as it is the same at every point of a rigid body.
    body_->setLinearVelocity(v + w.cross(offset));
    // The whole compound takes the material of its first child; a child without one gives friction
    // 0.6 and no bounce.
    if (!children_.empty()) {
        body_->setFriction(
            children_.front()->material_ ? children_.front()->material_->dynamicFriction : 0.6f);
        body_->setRestitution(
            children_.front()->material_ ? children_.front()->material_->bounciness : 0.0f);
    }
    wheelSharesDirty_ = true;
}

float Body::friction() const {
    return body_->getFriction();
}

float Body::bounciness() const {
    return body_->getRestitution();
}

void Body::setKinematic(bool kinematic) {
    if (kinematic == kinematic_) {
        return;
    }
    kinematic_ = kinematic;
    const bool wasInWorld = inWorld_;
    // Bullet files a body by its static or kinematic state when it is added, so the body leaves
    // the world while flags and mass change and is then added again.
    removeFromWorld();
    int flags = body_->getCollisionFlags();
    flags = kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT)
                      : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body_->setCollisionFlags(flags);
    updateMassProperties();
    if (wasInWorld) {
        addToWorld();
    }
}

void Body::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    body_->setGravity(useGravity ? toBt(world_.gravity()) : btVector3(0, 0, 0));
    wakeUp();
}

void Body::setAxisLocks(const AxisLocks& locks) {
    locks_ = locks;
    const btVector3 linear(locks.positionX ? 0.0f : 1.0f, locks.positionY ? 0.0f : 1.0f,
                           locks.positionZ ? 0.0f : 1.0f);
    const btVector3 angular(locks.rotationX ? 0.0f : 1.0f, locks.rotationY ? 0.0f : 1.0f,
                            locks.rotationZ ? 0.0f : 1.0f);
    body_->setLinearFactor(linear);
    body_->setAngularFactor(angular);
    // Removes motion the body already has along axes that are now locked.
    body_->setLinearVelocity(body_->getLinearVelocity() * linear);
    body_->setAngularVelocity(body_->getAngularVelocity() * angular);
}

void Body::setSleepAllowed(bool allowed) {
    sleepAllowed_ = allowed;
    refreshActivation();
}

void Body::refreshActivation() {
    const bool neverSleep = kinematic_ || !sleepAllowed_ || !wheels_.empty();
    if (neverSleep) {
        // Forced, because Bullet's plain setter refuses to leave DISABLE_DEACTIVATION once it is
        // set.
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else if (body_->getActivationState() == DISABLE_DEACTIVATION) {
        // Reached only when coming from the never-sleep state, so refreshing a body that is
        // already asleep does not wake it.
        body_->forceActivationState(ACTIVE_TAG);
        body_->setDeactivationTime(0.0f);
    }
}

bool Body::isSleeping() const {
    return body_->getActivationState() == ISLAND_SLEEPING;
}

void Body::wakeUp() {
    // A body that never sleeps needs no waking, and must keep its state. For others this also
    // restarts the sleep timer.
    if (body_->getActivationState() != DISABLE_DEACTIVATION) {
        body_->activate(true);
    }
}

void Body::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (enabled) {
        addToWorld();
    } else {
        removeFromWorld();
        world_.forgetBody(*this);
    }
}

void Body::addForce(const Vector3& force, ForceMode mode) {
    if (kinematic_ || !finite(force)) {
        return;
    }
    // Force and Acceleration add up until the step; Impulse and VelocityChange alter the velocity
    // now. With mass 2, a value of 10 stores 10 or 20, or adds 5 or 10 to the velocity, in the
    // order of the cases.
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force * mass_;
            break;
        case ForceMode::Impulse:
            setVelocity(velocity() + force / mass_);
            break;
        case ForceMode::VelocityChange:
            setVelocity(velocity() + force);
            break;
    }
    wakeUp();
}

void Body::addRelativeForce(const Vector3& force, ForceMode mode) {
    // Turned by the rotation at the time of the call; a stored force does not follow later
    // turning.
    addForce(rotation() * force, mode);
}

void Body::addTorque(const Vector3& torque, ForceMode mode) {
    if (kinematic_ || !finite(torque)) {
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            // Kept apart from the torque because it acts regardless of inertia; applyPendingForces
            // adds it to the angular velocity times dt.
            pendingAngularAcceleration_ += torque;
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(toBt(torque));
            break;
        case ForceMode::VelocityChange:
            setAngularVelocity(angularVelocity() + torque);
            break;
    }
    wakeUp();
}

void Body::addRelativeTorque(const Vector3& torque, ForceMode mode) {
    addTorque(rotation() * torque, mode);
}

void Body::addForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (kinematic_ || !finite(force) || !finite(worldPoint)) {
        return;
    }
    // A force off the centre also turns the body: (0, 0, 10) at arm (1, 0, 0) gives a torque of
    // (0, -10, 0).
    const Vector3 arm = worldPoint - worldCenterOfMass();
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            pendingTorque_ += Vector3::cross(arm, force);
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force * mass_;
            pendingTorque_ += Vector3::cross(arm, force * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(toBt(force), toBt(arm));
            break;
        case ForceMode::VelocityChange:
            // Bullet divides the impulse by the mass, so multiplying first leaves the wanted
            // change at the centre.
            body_->applyImpulse(toBt(force * mass_), toBt(arm));
            break;
    }
    wakeUp();
}

void Body::addExplosionForce(float strength, const Vector3& centre, float radius, ForceMode mode) {
    // Written as a negated comparison so that a NaN radius is turned away too.
    if (kinematic_ || !(radius > 0.0f)) {
        return;
    }
    // Nearest point of the body's colliders, or the centre of mass.
    Vector3 nearest = worldCenterOfMass();
    // Starts from the centre of mass, so a collider point replaces it only when it is closer.
    float best = Vector3::distance(nearest, centre);
    for (Collider* c : colliders_) {
        if (c->isTrigger() || !c->enabled()) {
            continue;
        }
        const Vector3 p = c->closestPoint(centre);
        const float d = Vector3::distance(p, centre);
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    if (best > radius) {
        return;
    }
    Vector3 direction = (nearest - centre).normalized();
    // The direction is zero when the blast lies on the nearest point, as it can inside a collider.
    // It then pushes towards the centre of mass, or up if that coincides as well.
    if (direction == Vector3::zero()) {
        direction = (worldCenterOfMass() - centre).normalized();
    }
    if (direction == Vector3::zero()) {
        direction = Vector3::up();
    }
    // Falls off linearly: strength 100 and radius 10 at distance 2.5 give 75, and at the radius
    // nothing is left. Applied at the nearest point, it can also spin the body.
    addForceAtPosition(direction * (strength * (1.0f - best / radius)), nearest, mode);
}

void Body::applyPendingForces(float dt) {
    if (!kinematic_ && inWorld_) {
        if (pendingForce_ != Vector3::zero()) {
            body_->applyCentralForce(toBt(pendingForce_));
        }
        if (pendingTorque_ != Vector3::zero()) {
            body_->applyTorque(toBt(pendingTorque_));
        }
        if (pendingAngularAcceleration_ != Vector3::zero()) {
            body_->setAngularVelocity(body_->getAngularVelocity() +
                                      toBt(pendingAngularAcceleration_ * dt) *
                                          body_->getAngularFactor());
        }
    }
    // Cleared even when nothing was applied, so forces given to a kinematic or removed body do not
    // build up and fire later.
    pendingForce_ = {};
    pendingTorque_ = {};
    pendingAngularAcceleration_ = {};
}

void Body::applyDrag(float dt) {
    if (kinematic_ || !inWorld_ || isSleeping()) {
        return;
    }
    btVector3 v = body_->getLinearVelocity();
    btVector3 w = body_->getAngularVelocity();
    if (drag_ > 0.0f) {
        // Dividing instead of subtracting keeps the factor between 0 and 1 for any step length, so
        // drag never reverses the motion. Drag 2 with dt 0.5 halves the velocity.
        v *= 1.0f / (1.0f + drag_ * dt);
    }
    if (angularDrag_ > 0.0f) {
        w *= 1.0f / (1.0f + angularDrag_ * dt);
    }
    const float speed = w.length();
    if (speed > maxAngularVelocity_ && speed > 0.0f) {
        // Scales the whole vector, which keeps the spin axis: 14 with a limit of 7 is halved.
        w *= maxAngularVelocity_ / speed;
    }
    // Written straight to Bullet, because setVelocity would wake the body on each step and it
    // would never fall asleep.
    body_->setLinearVelocity(v);
    body_->setAngularVelocity(w);
}

void Body::attachCollider(Collider& collider) {
    // Attaching twice keeps a single entry but still rebuilds, so the call also picks up changes
    // to the collider.
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end()) {
        colliders_.push_back(&collider);
    }
    rebuildShape();
}

void Body::detachCollider(Collider& collider) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider),
                     colliders_.end());
    rebuildShape();
}

void Body::rebuildShape() {
    const bool wasInWorld = inWorld_;
    if (wasInWorld) {
        // Taking the body out drops the contacts Bullet caches against the old child indices.
        world_.bulletWorld().removeRigidBody(body_.get());
        inWorld_ = false;
    }
    while (compound_->getNumChildShapes() > 0) {
        // Removes from the end, so no remaining child changes its index.
        compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
    }
    children_.clear();
    triggers_.clear();
    for (Collider* c : colliders_) {
        // Marks a collider that is not in the compound: disabled, without a shape, or a trigger.
        c->childIndex_ = -1;
        if (!c->enabled() || !c->btShape_) {
            continue;
        }
        if (c->isTrigger()) {
            triggers_.push_back(c);
            continue;
        }
        c->childIndex_ = static_cast<int>(children_.size());
        children_.push_back(c);
        // The identity is a placeholder; updateMassProperties below sets the real transform once
        // the centre of mass is known.
        compound_->addChildShape(btTransform::getIdentity(), c->btShape_.get());
    }
    updateMassProperties();
    if (wasInWorld) {
        world_.bulletWorld().addRigidBody(body_.get());
        body_->setGravity(useGravity_ ? toBt(world_.gravity()) : btVector3(0, 0, 0));
        inWorld_ = true;
        refreshActivation();
    }
    // Comes last because triggers take their pose from the body, which is settled by now.
    syncTriggers();
}

void Body::syncTriggers() {
    for (Collider* t : triggers_) {
        t->syncObjectPose();
    }
}

void Body::updateWheelShares() {
    // Worked out on demand, so several mass or collider changes between calls cost one solve.
    if (!wheelSharesDirty_) {
        return;
    }
    wheelSharesDirty_ = false;
    std::vector<WheelCollider*> active;
    for (WheelCollider* w : wheels_) {
        // Disabled wheels carry nothing and are left out; their stored share is not touched.
        if (w->enabled()) {
            active.push_back(w);
        }
    }
    if (active.empty()) {
        return;
    }
    // Minimum-norm weights w_i with sum 1 and the weighted wheel positions (x, z) balanced on
    // the centre of mass: w = A^T (A A^T)^-1 e1 with rows [1, x_i, z_i]. A small ridge keeps
    // degenerate layouts (one axle, one wheel) solvable; negative shares are cut and the rest
    // renormalised.
    double m[3][3] = {};
    for (WheelCollider* w : active) {
        const Vector3 p = w->localPosition() + w->localRotation() * w->center() - centerOfMass_;
        const double row[3] = {1.0, p.x, p.z};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] += row[i] * row[j];
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        m[i][i] += 1e-6;
    }
    // Solve m * c = e1 by Cramer's rule.
    auto det3 = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double det = det3(m);
    // If the matrix is too close to singular, these values stay and each wheel gets an equal
    // share.
    double c[3] = {1.0 / static_cast<double>(active.size()), 0.0, 0.0};
    if (std::fabs(det) > 1e-12) {
        for (int k = 0; k < 3; ++k) {
            double mk[3][3];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // Replaces column k with e1, as Cramer's rule asks for the k-th unknown.
                    mk[i][j] = (j == k) ? (i == 0 ? 1.0 : 0.0) : m[i][j];
                }
            }
            c[k] = det3(mk) / det;
        }
    }
    double total = 0.0;
    std::vector<double> shares;
    shares.reserve(active.size());
    for (WheelCollider* w : active) {
        const Vector3 p = w->localPosition() + w->localRotation() * w->center() - centerOfMass_;
        // For two wheels at x = 0 with z = 1 and z = -3, c is about (0.625, 0, 0.125), so the
        // shares are 0.75 and 0.25: the wheel nearer the centre carries more.
        const double s = std::max(0.0, c[0] + c[1] * p.x + c[2] * p.z);
        shares.push_back(s);
        total += s;
    }
    for (std::size_t i = 0; i < active.size(); ++i) {
        // Dividing by the total makes the shares add up to 1 again after negative ones were cut.
        active[i]->sprungShare_ = total > 0.0 ? static_cast<float>(shares[i] / total)
                                              : 1.0f / static_cast<float>(active.size());
    }
}

}  // namespace engine::physics
