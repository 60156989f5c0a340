/*
 * Turns a shape description into a Bullet shape and keeps it registered in the right place. A
 * solid collider on a body is simulated through that body's compound; a free collider or a trigger
 * gets its own static collision object. Setters that change shape, role or owner follow one
 * pattern: unlink, change the state, let the body rebuild, then link, which does nothing if no own
 * object is due. Poses are stored relative to the body when there is one and in world space
 * otherwise, and the queries at the end work from the same frames.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/body.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/finite.h"
#include "engine/physics/world.h"

namespace engine::physics {

namespace {

constexpr float kMinSize = 1e-4f;

// Replaces NaN, infinity and anything not above kMinSize, so Bullet does not receive a degenerate
// dimension. A box side of 0 becomes 0.0001, for example.
float positive(float v, float fallback) {
    return std::isfinite(v) && v > kMinSize ? v : fallback;
}

}  // namespace

Collider::Collider(World& world) : world_(world) {}

Collider::~Collider() {
    if (body_ != nullptr) {
        Body* body = body_;
        // Cleared before the call, so the body deals with a collider that already counts as
        // detached.
        body_ = nullptr;
        body->detachCollider(*this);
    }
    // The collision object must leave the world before the members that own it and its shape are
    // destroyed. unlink returns early for an unlinked collider, so forgetCollider is called once
    // more below to cover that case.
    unlink();
    world_.forgetCollider(*this);
}

void Collider::setShape(ColliderShape shape) {
    shape_ = std::move(shape);
    // The registered object points at the current Bullet shape, which buildShape destroys, so it
    // has to leave the world first.
    unlink();
    buildShape();
    if (body_ != nullptr) {
        body_->rebuildShape();
    }
    link();
}

void Collider::buildShape() {
    // The shape goes before the mesh data because a triangle mesh shape keeps a pointer to it.
    btShape_.reset();
    meshData_.reset();
    shapeOffset_ = {};
    shapeRotation_ = Quaternion::identity();
    if (const auto* box = std::get_if<BoxShape>(&shape_)) {
        const Vector3 half{positive(box->size.x, kMinSize) * 0.5f,
                           positive(box->size.y, kMinSize) * 0.5f,
                           positive(box->size.z, kMinSize) * 0.5f};
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        btShape_ = std::move(shape);
        shapeOffset_ = box->center;
    } else if (const auto* sphere = std::get_if<SphereShape>(&shape_)) {
        btShape_ = std::make_unique<btSphereShape>(positive(sphere->radius, kMinSize));
        shapeOffset_ = sphere->center;
    } else if (const auto* capsule = std::get_if<CapsuleShape>(&shape_)) {
        const float r = positive(capsule->radius, kMinSize);
        // The description gives the full height with caps, while Bullet wants only the cylinder
        // part. Height 2 with radius 0.5 leaves 1; height 0.8 would leave -0.2 and is held at 0,
        // which makes a sphere.
        const float cylinder = std::max(0.0f, positive(capsule->height, 2 * r) - 2.0f * r);
        switch (capsule->direction) {
            case 0:
                btShape_ = std::make_unique<btCapsuleShapeX>(r, cylinder);
                break;
            case 2:
                btShape_ = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                break;
            default:
                btShape_ = std::make_unique<btCapsuleShape>(r, cylinder);
                break;
        }
        shapeOffset_ = capsule->center;
    } else if (const auto* mesh = std::get_if<MeshShape>(&shape_)) {
        // Bullet's triangle mesh shape is for static geometry, so a mesh on a body becomes a
        // convex hull even when it is not marked convex. The choice depends on body_, which is why
        // attach rebuilds mesh shapes.
        const bool concave = !mesh->convex && body_ == nullptr && mesh->triangles.size() >= 3 &&
                             !mesh->vertices.empty();
        if (concave) {
            // The index array must stay alive with the shape: it lives in the shape record.
            auto data = std::make_unique<btTriangleIndexVertexArray>();
            btIndexedMesh part;
            // Integer division drops an incomplete last triangle: 7 indices give 2 triangles.
            part.m_numTriangles = static_cast<int>(mesh->triangles.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(
                std::get<MeshShape>(shape_).triangles.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(mesh->vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(&mesh->vertices.front().x);
            part.m_vertexStride = sizeof(Vector3);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            // Out-of-range indices would read past the vertices.
            const int count = static_cast<int>(mesh->vertices.size());
            const bool valid = std::all_of(mesh->triangles.begin(), mesh->triangles.end(),
                                           [count](int i) { return i >= 0 && i < count; }) &&
                               std::all_of(mesh->vertices.begin(), mesh->vertices.end(),
                                           [](const Vector3& v) { return finite(v); });
            if (valid) {
                data->addIndexedMesh(part, PHY_INTEGER);
                meshData_ = std::move(data);
                btShape_ = std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true);
            }
        }
        // Reached for convex meshes, meshes on a body, and concave ones whose indices or vertices
        // failed the check above.
        if (!btShape_) {
            auto hull = std::make_unique<btConvexHullShape>();
            int added = 0;
            for (const Vector3& v : mesh->vertices) {
                if (finite(v)) {
                    // Passing false puts off the bounding box update, which is done once after the
                    // loop instead of for each point.
                    hull->addPoint(toBt(v), false);
                    ++added;
                }
            }
            // With no usable vertex, a single point at the origin keeps the hull from being empty.
            if (added == 0) {
                hull->addPoint(btVector3(0, 0, 0), false);
            }
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            btShape_ = std::move(hull);
        }
    } else if (const auto* field = std::get_if<HeightFieldShape>(&shape_)) {
        // At least two samples each way are needed to form a cell, and this also keeps the
        // divisions by columns - 1 and rows - 1 from dividing by zero.
        const int columns = std::max(2, field->columns);
        const int rows = std::max(2, field->rows);
        // Bullet keeps a pointer to these samples rather than a copy, so they live in a member and
        // must not be resized while the shape exists. Samples missing from the description stay 0.
        heights_.assign(static_cast<std::size_t>(columns * rows), 0.0f);
        for (std::size_t i = 0; i < heights_.size() && i < field->heights.size(); ++i) {
            heights_[i] = std::isfinite(field->heights[i]) ? field->heights[i] : 0.0f;
        }
        const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
        const float minH = *lo;
        // Keeps a flat field from having equal bounds: all zeros give 0 and 0.0001.
        const float maxH = std::max(*hi, minH + kMinSize);
        auto terrain = std::make_unique<btHeightfieldTerrainShape>(columns, rows, heights_.data(),
                                                                   minH, maxH, 1, false);
        const float sx = positive(field->sizeX, 1.0f);
        const float sz = positive(field->sizeZ, 1.0f);
        // Bullet spaces samples one unit apart, so the scale is the size of one cell. With sizeX 8
        // and 5 columns it is 2; the shape then spans -4 to 4, and the offset of 4 below moves it
        // to 0 to 8.
        terrain->setLocalScaling(btVector3(sx / static_cast<float>(columns - 1), 1.0f,
                                           sz / static_cast<float>(rows - 1)));
        btShape_ = std::move(terrain);
        // The terrain shape is centred on its box; the collider's origin is its corner.
        shapeOffset_ = {sx * 0.5f, (minH + maxH) * 0.5f, sz * 0.5f};
    }
}

bool Collider::ownsObject() const {
    return body_ == nullptr || trigger_;
}

// May be called at any time: it does nothing if the collider is already linked, is disabled, has
// no shape, is held by a compound, or sits on a body that is out of the world.
void Collider::link() {
    if (linked_ || !enabled_ || !btShape_ || !ownsObject()) {
        return;
    }
    if (body_ != nullptr && !body_->inWorld_) {
        return;
    }
    if (!object_) {
        object_ = std::make_unique<btCollisionObject>();
        object_->setUserPointer(this);
        // Must equal ObjectKind::Collider, since standaloneColliderOf checks this index before it
        // casts the user pointer.
        object_->setUserIndex(2);
    }
    // Set on every link because the object is reused while buildShape may have replaced the shape.
    object_->setCollisionShape(btShape_.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (trigger_) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Triggers stay awake so a resting body inside them keeps its overlap.
        object_->forceActivationState(DISABLE_DEACTIVATION);
    }
    object_->setCollisionFlags(flags);
    object_->setFriction(material_ ? material_->dynamicFriction : 0.6f);
    object_->setRestitution(material_ ? material_->bounciness : 0.0f);
    // The pose must be in place before the object is added, as Bullet computes its first
    // broadphase box from it.
    syncObjectPose();
    world_.bulletWorld().addCollisionObject(object_.get());
    linked_ = true;
}

// Keeps object_ for the next link; only its registration ends here.
void Collider::unlink() {
    if (!linked_) {
        return;
    }
    world_.bulletWorld().removeCollisionObject(object_.get());
    linked_ = false;
    world_.forgetCollider(*this);
}

void Collider::syncObjectPose() {
    if (!object_) {
        return;
    }
    btTransform frame = toBt(position_, rotation_);
    if (body_ != nullptr) {
        frame = toBt(body_->position(), body_->rotation()) * toBt(localPosition_, localRotation_);
    }
    // Transforms apply from right to left: shape offset, then collider pose, then body pose.
    object_->setWorldTransform(frame * toBt(shapeOffset_, shapeRotation_));
    if (linked_) {
        // Refreshes the broadphase box at once, so queries made before the next step find the
        // object in its new place.
        world_.bulletWorld().updateSingleAabb(object_.get());
    }
}

// With a null body the given pose is taken as a world pose. Passing the current body again skips
// the detach and just updates the local pose and registration.
void Collider::attach(Body* body, const Vector3& localPosition, const Quaternion& localRotation) {
    unlink();
    if (body_ != nullptr && body_ != body) {
        Body* old = body_;
        body_ = nullptr;
        old->detachCollider(*this);
    }
    localPosition_ = localPosition;
    localRotation_ = localRotation;
    if (body == nullptr) {
        position_ = localPosition;
        rotation_ = localRotation;
    }
    const bool meshNeedsRebuild = std::holds_alternative<MeshShape>(shape_);
    // Assigned before buildShape, which reads body_ to choose between a triangle mesh and a hull.
    body_ = body;
    if (meshNeedsRebuild || !btShape_) {
        buildShape();
    }
    if (body_ != nullptr) {
        body_->attachCollider(*this);
    }
    link();
}

namespace {

bool finitePose(const Vector3& p, const Quaternion& q) {
    return finite(p) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
           std::isfinite(q.w);
}

}  // namespace

void Collider::setLocalPose(const Vector3& localPosition, const Quaternion& localRotation) {
    // A pose with a NaN or infinite component is ignored as a whole, and the old one stays.
    if (!finitePose(localPosition, localRotation)) {
        return;
    }
    // This method and setPose hand over to each other, but on opposite tests of body_, so the
    // calls cannot loop.
    if (body_ == nullptr) {
        setPose(localPosition, localRotation);
        return;
    }
    if (localPosition == localPosition_ && localRotation == localRotation_) {
        return;
    }
    localPosition_ = localPosition;
    localRotation_ = localRotation;
    // A trigger moves its own object. A solid collider has none, and moving it shifts the body's
    // mass distribution, so the body has to recompute.
    if (trigger_) {
        syncObjectPose();
    } else {
        body_->updateMassProperties();
    }
}

void Collider::setPose(const Vector3& position, const Quaternion& rotation) {
    if (!finitePose(position, rotation)) {
        return;
    }
    if (body_ != nullptr) {
        // Converts the world pose into the body's frame. For an unrotated body at x = 10, a world
        // x of 12 becomes a local x of 2.
        const Quaternion inv = Quaternion::inverse(body_->rotation());
        setLocalPose(inv * (position - body_->position()), inv * rotation);
        return;
    }
    position_ = position;
    rotation_ = rotation;
    syncObjectPose();
}

Vector3 Collider::position() const {
    if (body_ != nullptr) {
        return body_->position() + body_->rotation() * localPosition_;
    }
    return position_;
}

Quaternion Collider::rotation() const {
    if (body_ != nullptr) {
        return body_->rotation() * localRotation_;
    }
    return rotation_;
}

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_) {
        return;
    }
    // unlink comes before the flag changes and link after the rebuild, so the collider is not held
    // both by the compound and as its own object.
    unlink();
    trigger_ = trigger;
    if (body_ != nullptr) {
        body_->rebuildShape();
    }
    link();
}

void Collider::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        unlink();
    }
    if (body_ != nullptr) {
        body_->rebuildShape();
    }
    if (enabled) {
        link();
    }
}

void Collider::setLayer(int layer) {
    // The layer is used as a shift count into a 32-bit mask, so it must stay within 0 to 31.
    layer_ = std::clamp(layer, 0, 31);
    if (linked_) {
        // Pairs are filtered when they are made: re-add to refilter.
        unlink();
        link();
    } else if (body_ != nullptr && body_->inWorld_) {
        // A solid collider's layer counts through its body, so the body is registered again
        // instead.
        body_->rebuildShape();
    }
}

void Collider::setSharedMaterial(PhysicMaterialRef material) {
    material_ = std::move(material);
    // Tests object_ rather than linked_, so an object that is out of the world is updated too.
    if (object_) {
        object_->setFriction(material_ ? material_->dynamicFriction : 0.6f);
        object_->setRestitution(material_ ? material_->bounciness : 0.0f);
    }
    if (body_ != nullptr) {
        body_->updateMassProperties();
    }
}

// World-space box of the shape, or a box without extent at the collider's position when there is
// no shape.
Bounds Collider::bounds() const {
    if (!btShape_) {
        return Bounds(position(), {});
    }
    const btTransform t = toBt(position(), rotation()) * toBt(shapeOffset_, shapeRotation_);
    btVector3 lo, hi;
    btShape_->getAabb(t, lo, hi);
    Bounds b;
    b.setMinMax(fromBt(lo), fromBt(hi));
    return b;
}

// Clamps each axis on its own, so a point inside comes back unchanged. For a box from 0 to 2, (5,
// 1, -3) gives (2, 1, 0).
Vector3 Collider::closestPointOnBounds(const Vector3& p) const {
    const Bounds b = bounds();
    return Vector3::max(b.min(), Vector3::min(b.max(), p));
}

// Boxes, spheres and capsules are solved in the shape's own frame, where they are centred and
// aligned. Other shapes fall back to the world bounds, so the result can lie off their real
// surface.
Vector3 Collider::closestPoint(const Vector3& p) const {
    if (!btShape_) {
        return position();
    }
    const btTransform frame = toBt(position(), rotation()) * toBt(shapeOffset_, shapeRotation_);
    const btVector3 local = frame.invXform(toBt(p));
    switch (btShape_->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half =
                static_cast<const btBoxShape&>(*btShape_).getHalfExtentsWithMargin();
            const btVector3 clamped(std::clamp(local.x(), -half.x(), half.x()),
                                    std::clamp(local.y(), -half.y(), half.y()),
                                    std::clamp(local.z(), -half.z(), half.z()));
            return fromBt(frame * clamped);
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(*btShape_).getRadius();
            const float d = local.length();
            // Returning p for inside points also avoids dividing by zero at the centre. With r = 1
            // and a local point (4, 0, 0), the factor 0.25 gives (1, 0, 0).
            return d <= r ? p : fromBt(frame * (local * (r / d)));
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(*btShape_);
            const int axis = capsule.getUpAxis();
            // This is half the cylinder part, without the caps. Clamping to it finds the nearest
            // point on the core segment, and the rest is then a sphere test around that point.
            const float half = capsule.getHalfHeight();
            btVector3 onAxis(0, 0, 0);
            onAxis[axis] = std::clamp(local[axis], -half, half);
            const btVector3 away = local - onAxis;
            const float d = away.length();
            const float r = capsule.getRadius();
            return d <= r ? p : fromBt(frame * (onAxis + away * (r / d)));
        }
        default:
            return closestPointOnBounds(p);
    }
}

// Volume of the unrotated bounding box, not of the shape itself: a sphere of radius 1 gives 8. The
// lower limit keeps the result above zero whenever a shape exists.
float Collider::volume() const {
    if (!btShape_) {
        return 0.0f;
    }
    btVector3 lo, hi;
    btShape_->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    return std::max(e.x() * e.y() * e.z(), 1e-9f);
}

Vector3 Collider::shapeCenter() const {
    return shapeOffset_;
}

}  // namespace engine::physics
