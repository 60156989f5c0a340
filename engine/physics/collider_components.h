#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/collider.h"
#include "engine/physics/physic_material.h"

namespace engine::physics {

class PhysicsSystem;
class Rigidbody;

// Base of the collider components. Each stands in the world as one Collider, attached to the
// first Rigidbody up its hierarchy (or static without one), with the object's layer and tag.
// Sizes are in the object's space and follow its world scale.
class ColliderComponent : public Component {
  public:
    ~ColliderComponent() override;

    // Null while the component has not been enabled yet.
    Collider* collider() const { return collider_.get(); }
    Rigidbody* attachedRigidbody() const;
    static ColliderComponent* of(const Collider* collider) {
        return collider ? static_cast<ColliderComponent*>(collider->userData()) : nullptr;
    }
    // Rebuilds the shape after its fields changed at run time.
    void refreshShape();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Content values.
    bool isTrigger = false;
    PhysicMaterialRef material;

  protected:
    // The shape in world-scaled units.
    virtual ColliderShape makeShape(const Vector3& scale) const = 0;

  private:
    friend class PhysicsSystem;

    void sync();
    void attachToBody();

    std::shared_ptr<PhysicsSystem> system_;
    std::unique_ptr<Collider> collider_;  // after system_: dies first
    Handle<Rigidbody> rigidbody_;
    std::uint64_t generation_ = 0;
    Vector3 lastPosition_;
    Quaternion lastRotation_;
    Vector3 lastScale_;
    bool lastTrigger_ = false;
    PhysicMaterialRef lastMaterial_;
    int lastLayer_ = -1;
};

class BoxCollider : public ColliderComponent {
  public:
    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};

  protected:
    ColliderShape makeShape(const Vector3& scale) const override;
};

class SphereCollider : public ColliderComponent {
  public:
    Vector3 center;
    float radius = 0.5f;

  protected:
    ColliderShape makeShape(const Vector3& scale) const override;
};

class CapsuleCollider : public ColliderComponent {
  public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z

  protected:
    ColliderShape makeShape(const Vector3& scale) const override;
};

// A triangle mesh given as vertices and index triples (set by content or by code, then
// refreshShape()).
class MeshCollider : public ColliderComponent {
  public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    bool convex = false;

  protected:
    ColliderShape makeShape(const Vector3& scale) const override;
};

// A height field from the object's origin over sizeX by sizeZ metres.
class TerrainCollider : public ColliderComponent {
  public:
    int columns = 2;
    int rows = 2;
    std::vector<float> heights;
    float sizeX = 1.0f;
    float sizeZ = 1.0f;

  protected:
    ColliderShape makeShape(const Vector3& scale) const override;
};

}  // namespace engine::physics
