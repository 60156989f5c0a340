#pragma once

// The Bullet objects behind a World and the lookups from Bullet objects back to ours. Only
// engine/physics includes this.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>

namespace engine::physics {

class Body;
class Collider;

// What a Bullet collision object stands for: a body (its compound holds the body's solid
// colliders) or a collider standing as its own object (static colliders and triggers).
enum class ObjectKind : int { Other = 0, Body = 1, Collider = 2 };

inline Body* bodyOf(const btCollisionObject* object) {
    return object->getUserIndex() == static_cast<int>(ObjectKind::Body)
               ? static_cast<Body*>(object->getUserPointer())
               : nullptr;
}

inline Collider* standaloneColliderOf(const btCollisionObject* object) {
    return object->getUserIndex() == static_cast<int>(ObjectKind::Collider)
               ? static_cast<Collider*>(object->getUserPointer())
               : nullptr;
}

// Which pairs of objects are worth testing: at least one side can move, never a body with
// itself, never two triggers, and only layers the matrix lets collide.
class PairFilter : public btOverlapFilterCallback {
  public:
    explicit PairFilter(const std::array<std::uint32_t, 32>& layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

  private:
    const std::array<std::uint32_t, 32>& layers_;
};

struct BulletWorld {
    explicit BulletWorld(const std::array<std::uint32_t, 32>& layers);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;
};

}  // namespace engine::physics
