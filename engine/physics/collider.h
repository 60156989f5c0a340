#pragma once

#include <memory>
#include <string>

#include "engine/base/math/bounds.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/physic_material.h"

class btCollisionObject;
class btCollisionShape;
class btTriangleIndexVertexArray;

namespace engine::physics {

class Body;
class World;

// A collision shape in the world: either standing alone (static, placed with setPose) or
// attached to a body at a local pose relative to the body's own frame. Made by
// World::createCollider; destroying it takes it out of the world.
class Collider {
  public:
    ~Collider();
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    const ColliderShape& shape() const { return shape_; }
    void setShape(ColliderShape shape);

    // Attaches to body (nullptr: stand alone) at a pose in the body's frame.
    void attach(Body* body, const Vector3& localPosition = {},
                const Quaternion& localRotation = Quaternion::identity());
    Body* attachedBody() const { return body_; }
    void setLocalPose(const Vector3& localPosition, const Quaternion& localRotation);
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    // World pose of the collider's frame. Setting it on an attached collider moves its local
    // pose relative to the body.
    void setPose(const Vector3& position, const Quaternion& rotation);
    Vector3 position() const;
    Quaternion rotation() const;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // 0..31; queries and the layer matrix use it.
    int layer() const { return layer_; }
    void setLayer(int layer);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    const PhysicMaterialRef& sharedMaterial() const { return material_; }
    void setSharedMaterial(PhysicMaterialRef material);

    // World-space bounding box and the point of the collider's bounds nearest to p.
    Bounds bounds() const;
    Vector3 closestPointOnBounds(const Vector3& p) const;
    // The point of the collider's shape nearest to p (p itself when inside it); boxes, spheres
    // and capsules exactly, meshes and height fields by their bounds.
    Vector3 closestPoint(const Vector3& p) const;

    void* userData() const { return userData_; }
    void setUserData(void* userData) { userData_ = userData; }
    World& world() const { return world_; }

  private:
    friend class World;
    friend class Body;

    explicit Collider(World& world);

    void buildShape();
    void link();
    void unlink();
    bool ownsObject() const;  // stands in the world as its own object
    void syncObjectPose();    // own object follows the body (attached triggers)
    // Shape frame relative to the collider frame (centre offsets, capsule axis, terrain).
    const btCollisionShape* btShape() const { return btShape_.get(); }
    float volume() const;
    Vector3 shapeCenter() const;

    World& world_;
    ColliderShape shape_;
    std::unique_ptr<btCollisionShape> btShape_;
    std::unique_ptr<btTriangleIndexVertexArray> meshData_;
    std::unique_ptr<btCollisionObject> object_;
    std::vector<float> heights_;
    Vector3 shapeOffset_;
    Quaternion shapeRotation_;
    Body* body_ = nullptr;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 position_;
    Quaternion rotation_;
    bool trigger_ = false;
    bool enabled_ = true;
    bool linked_ = false;
    int childIndex_ = -1;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    PhysicMaterialRef material_;
    void* userData_ = nullptr;
};

}  // namespace engine::physics
