/*
 * Stores a pose relative to the parent and derives world values on demand by walking up the parent
 * chain. World setters convert the wanted value into the parent's space and then go through the
 * local setters, which end in touch(). The hierarchy itself lives in the game objects, and
 * reparenting is left to the world. No world value is stored here, so a parent's change shows in
 * its children at their next read.
 */
#include "engine/core/transform.h"

#include "engine/base/error.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Divides axis by axis; a divisor of 0 gives 0, so (6, 4, 5) by (2, 0, 1) is (3, 0, 5).
Vector3 divide(const Vector3& a, const Vector3& b) {
    auto safe = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}

}  // namespace

const std::shared_ptr<detail::Liveness>& Transform::liveness() const {
    return object_->liveness();
}

void Transform::setLocalPosition(const Vector3& position) {
    localPosition_ = position;
    touch();
}

void Transform::setLocalRotation(const Quaternion& rotation) {
    localRotation_ = rotation;
    touch();
}

void Transform::setLocalEulerAngles(const Vector3& degrees) {
    setLocalRotation(Quaternion::euler(degrees));
}

void Transform::setLocalScale(const Vector3& scale) {
    localScale_ = scale;
    touch();
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->pointToWorld(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vector3& position) {
    const Transform* p = parent();
    setLocalPosition(p ? p->pointToLocal(position) : position);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

// Solves parent * local = rotation for local, hence the inverse on the left.
void Transform::setRotation(const Quaternion& rotation) {
    const Transform* p = parent();
    setLocalRotation(p ? Quaternion::inverse(p->rotation()) * rotation : rotation);
}

void Transform::setEulerAngles(const Vector3& degrees) {
    setRotation(Quaternion::euler(degrees));
}

void Transform::setPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    setPosition(position);
    setRotation(rotation);
}

// Multiplies axis by axis and ignores rotations between the levels: a parent at 2 and a local 3
// give 6.
Vector3 Transform::worldScale() const {
    const Transform* p = parent();
    return p ? Vector3::scale(p->worldScale(), localScale_) : localScale_;
}

Vector3 Transform::forward() const {
    return rotation() * Vector3::forward();
}

Vector3 Transform::right() const {
    return rotation() * Vector3::right();
}

Vector3 Transform::up() const {
    return rotation() * Vector3::up();
}

// Applies scale, then rotation, then position, then the same at each parent. With no parent or
// rotation, scale 2 and position 10, a local 3 becomes 16.
Vector3 Transform::pointToWorld(const Vector3& localPoint) const {
    const Vector3 inParent =
        localPosition_ + localRotation_ * Vector3::scale(localScale_, localPoint);
    const Transform* p = parent();
    return p ? p->pointToWorld(inParent) : inParent;
}

// Undoes pointToWorld from the root downwards, with each level's steps in reverse: 16 less 10,
// divided by 2, is 3 again. An axis scaled to 0 cannot be recovered and reads 0.
Vector3 Transform::pointToLocal(const Vector3& worldPoint) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->pointToLocal(worldPoint) : worldPoint;
    return divide(Quaternion::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::directionToWorld(const Vector3& localDirection) const {
    return rotation() * localDirection;
}

Vector3 Transform::directionToLocal(const Vector3& worldDirection) const {
    return Quaternion::inverse(rotation()) * worldDirection;
}

// Like pointToWorld without the positions, so an offset is scaled and rotated but not moved.
Vector3 Transform::vectorToWorld(const Vector3& localVector) const {
    const Vector3 inParent = localRotation_ * Vector3::scale(localScale_, localVector);
    const Transform* p = parent();
    return p ? p->vectorToWorld(inParent) : inParent;
}

Vector3 Transform::vectorToLocal(const Vector3& worldVector) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->vectorToLocal(worldVector) : worldVector;
    return divide(Quaternion::inverse(localRotation_) * inParent, localScale_);
}

void Transform::translate(const Vector3& offset, Space space) {
    // A Self offset is turned but not scaled, so its length stays in world units.
    setPosition(position() + (space == Space::Self ? directionToWorld(offset) : offset));
}

void Transform::rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion delta = Quaternion::euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        setLocalRotation(localRotation_ * delta);
    } else {
        setRotation(delta * rotation());
    }
}

void Transform::rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion delta = Quaternion::angleAxis(degrees, axis);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * delta);
    } else {
        setRotation(delta * rotation());
    }
}

void Transform::rotateAround(const Vector3& worldPoint, const Vector3& axis, float degrees) {
    const Quaternion delta = Quaternion::angleAxis(degrees, axis);
    // Swings the offset from the pivot, then turns the object by the same delta: about the origin,
    // 180 degrees on the up axis moves (1, 0, 0) to (-1, 0, 0).
    setPosition(worldPoint + delta * (position() - worldPoint));
    setRotation(delta * rotation());
}

void Transform::lookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 direction = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is left alone.
    if (direction.sqrMagnitude() < 1e-12f) {
        return;
    }
    setRotation(Quaternion::lookRotation(direction, worldUp));
}

Transform* Transform::parent() const {
    return object_->parent_ ? &object_->parent_->transform_ : nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) {
        t = p;
    }
    return *t;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    GameObject* newParent = parent ? &parent->gameObject() : nullptr;
    if (newParent == object_->parent_) {
        return;
    }
    // isChildOf also accepts the transform itself, so this refuses self-parenting as well as
    // longer cycles.
    if (parent && parent->isChildOf(*this)) {
        object_->engine().log().error("Cannot make '" + object_->name() +
                                      "' a child of its own descendant '" + newParent->name() +
                                      "'.");
        return;
    }
    // Read before reparenting, because these values are computed through the current parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 scale = worldScale();
    object_->engine().world().reparent(*object_, newParent);
    if (keepWorldPose) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        setLocalScale(parent ? divide(scale, parent->worldScale()) : scale);
    } else {
        // The local values stay as they are, so the world pose follows the new parent.
        touch();
    }
}

int Transform::childCount() const {
    return object_->childCount();
}

Transform& Transform::child(int index) const {
    return object_->childAt(index).transform();
}

// Follows one child name per path part, as in "arm/hand", taking the first match among siblings
// and searching no deeper than the path.
Transform* Transform::findChild(std::string_view nameOrPath) const {
    const GameObject* current = object_;
    while (!nameOrPath.empty()) {
        const auto slash = nameOrPath.find('/');
        const std::string_view part = nameOrPath.substr(0, slash);
        nameOrPath =
            slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name() == part) {
                next = child.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    // Still at the start only when the path was empty, which finds nothing.
    return current == object_ ? nullptr : const_cast<Transform*>(&current->transform_);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

// Searches the parent's children in order; a root has no such list and reads 0.
int Transform::siblingIndex() const {
    const GameObject* p = object_->parent_;
    if (!p) {
        return 0;
    }
    for (std::size_t i = 0; i < p->children_.size(); ++i) {
        if (p->children_[i].get() == object_) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace engine
