/*
 * Keeps one physics Collider in step with the game object its component sits on. Enabling builds
 * the shape from the content fields and world scale, registers with the physics system and runs a
 * first sync(). Later sync() calls compare the object with the values last sent and pass on the
 * differences. The body is looked up again when the system's body generation moves or the known
 * Rigidbody dies. Each makeShape() bakes the scale into the shape, since the collider's pose has
 * only position and rotation.
 */
#include "engine/physics/collider_components.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

namespace {

Vector3 absolute(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float largest(const Vector3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

}  // namespace

// Unregisters before the members go away. OnDisable() may have done so already, so remove() has to
// accept a component it no longer holds.
ColliderComponent::~ColliderComponent() {
    if (system_ != nullptr) {
        system_->remove(*this);
    }
}

Rigidbody* ColliderComponent::attachedRigidbody() const {
    return rigidbody_.get();
}

void ColliderComponent::OnEnable() {
    if (system_ == nullptr) {
        system_ = PhysicsSystem::of(engine());
    }
    lastScale_ = absolute(transform().worldScale());
    if (!collider_) {
        collider_ = system_->world().createCollider(makeShape(lastScale_));
        collider_->setUserData(this);
    } else {
        collider_->setShape(makeShape(lastScale_));
        collider_->setEnabled(true);
    }
    lastTrigger_ = isTrigger;
    collider_->setTrigger(isTrigger);
    lastMaterial_ = material;
    collider_->setSharedMaterial(material);
    lastLayer_ = gameObject().layer();
    collider_->setLayer(lastLayer_);
    collider_->setTag(gameObject().tag());
    // Forgetting the generation makes the sync() below look up the body again whenever the
    // system's counter is not zero.
    generation_ = 0;
    system_->add(*this);
    sync();
}

void ColliderComponent::OnDisable() {
    if (system_ != nullptr) {
        system_->remove(*this);
    }
    if (collider_) {
        // Kept rather than destroyed, so the next OnEnable() reuses it with its user data in
        // place.
        collider_->setEnabled(false);
    }
}

void ColliderComponent::OnDestroy() {
    OnDisable();
    collider_.reset();
}

void ColliderComponent::refreshShape() {
    if (collider_) {
        lastScale_ = absolute(transform().worldScale());
        collider_->setShape(makeShape(lastScale_));
    }
}

void ColliderComponent::attachToBody() {
    generation_ = system_->bodyGeneration();
    Handle<Rigidbody> found = gameObject().componentInParent<Rigidbody>();
    Rigidbody* rb = found.get();
    if (rb != nullptr && !rb->isActiveAndEnabled()) {
        found = {};
        rb = nullptr;
    }
    const Body* current = collider_->attachedBody();
    // Nothing moves when the collider already hangs on the right body or already stands alone. A
    // dead handle is the exception: its body is gone, so the collider must be placed anew at its
    // world pose.
    if (rb != nullptr ? (current == &rb->body()) : (current == nullptr && !rigidbody_.isDead())) {
        rigidbody_ = found;
        return;  // some other body came or went: this collider stays where it is
    }
    rigidbody_ = found;
    if (rb != nullptr) {
        // The last pose is relative to the body here but in world space below; filling it now lets
        // sync() find no difference straight afterwards.
        relativePose(transform(), rb->transform(), lastPosition_, lastRotation_);
        collider_->attach(&rb->body(), lastPosition_, lastRotation_);
    } else {
        lastPosition_ = transform().position();
        lastRotation_ = transform().rotation();
        collider_->attach(nullptr, lastPosition_, lastRotation_);
    }
}

void ColliderComponent::sync() {
    if (!collider_) {
        return;
    }
    if (generation_ != system_->bodyGeneration() || (rigidbody_.isDead())) {
        attachToBody();
    }
    if (isTrigger != lastTrigger_) {
        lastTrigger_ = isTrigger;
        collider_->setTrigger(isTrigger);
    }
    if (material != lastMaterial_) {
        lastMaterial_ = material;
        collider_->setSharedMaterial(material);
    }
    if (gameObject().layer() != lastLayer_) {
        lastLayer_ = gameObject().layer();
        collider_->setLayer(lastLayer_);
    }
    Vector3 p;
    Quaternion q;
    if (Rigidbody* rb = rigidbody_.get()) {
        relativePose(transform(), rb->transform(), p, q);
        if (p != lastPosition_ || q != lastRotation_) {
            collider_->setLocalPose(p, q);
        }
    } else {
        p = transform().position();
        q = transform().rotation();
        if (p != lastPosition_ || q != lastRotation_) {
            collider_->setPose(p, q);
        }
    }
    lastPosition_ = p;
    lastRotation_ = q;
}

ColliderShape BoxCollider::makeShape(const Vector3& scale) const {
    return BoxShape{Vector3::scale(center, scale), absolute(Vector3::scale(size, scale))};
}

ColliderShape SphereCollider::makeShape(const Vector3& scale) const {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes
    // 1.5.
    return SphereShape{Vector3::scale(center, scale), std::fabs(radius) * largest(scale)};
}

ColliderShape CapsuleCollider::makeShape(const Vector3& scale) const {
    // An out-of-range direction falls to the nearest axis. Height follows the scale along it,
    // radius the larger of the other two: direction 1, radius 0.5, height 2 at scale (2, 3, 1)
    // give radius 1, height 6.
    const int axis = std::clamp(direction, 0, 2);
    const float along = axis == 0 ? scale.x : (axis == 1 ? scale.y : scale.z);
    const float across =
        axis == 0 ? std::max(scale.y, scale.z)
                  : (axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y));
    return CapsuleShape{Vector3::scale(center, scale), std::fabs(radius) * across,
                        std::fabs(height) * along, axis};
}

ColliderShape MeshCollider::makeShape(const Vector3& scale) const {
    MeshShape shape;
    shape.vertices.reserve(vertices.size());
    for (const Vector3& v : vertices) {
        shape.vertices.push_back(Vector3::scale(v, scale));
    }
    // The indices carry over unchanged: the scale passed in from this file has no negative parts,
    // so it cannot mirror the triangles.
    shape.triangles = triangles;
    shape.convex = convex;
    return shape;
}

ColliderShape TerrainCollider::makeShape(const Vector3& scale) const {
    HeightFieldShape shape;
    shape.columns = columns;
    shape.rows = rows;
    shape.heights.reserve(heights.size());
    for (float h : heights) {
        shape.heights.push_back(h * scale.y);
    }
    shape.sizeX = sizeX * scale.x;
    shape.sizeZ = sizeZ * scale.z;
    return shape;
}

}  // namespace engine::physics
