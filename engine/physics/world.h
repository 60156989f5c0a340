#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/math/vector3.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contacts.h"
#include "engine/physics/joint.h"
#include "engine/physics/wheel_collider.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine::physics {

struct BulletWorld;

// The physics world: bodies, colliders and wheels, stepped with a fixed step by the frame
// loop. Each step: wheels push their bodies, pending forces apply, Bullet integrates and
// solves once, then drag and the angular velocity limit apply and the step's collision and
// trigger events are collected (read them with collisions() and triggerEvents()).
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Vector3 gravity() const { return gravity_; }
    void setGravity(const Vector3& gravity);

    std::unique_ptr<Body> createBody(float mass = 1.0f);
    std::unique_ptr<Collider> createCollider(ColliderShape shape);
    std::unique_ptr<WheelCollider> createWheel(Body& body);
    // Holds body to connected (to the world when null) at anchor (in body's frame) and
    // connectedAnchor (in connected's frame, or world space).
    std::unique_ptr<Joint> createJoint(Body& body, Body* connected, const Vector3& anchor,
                                       const Vector3& connectedAnchor);

    void step(float dt);
    float lastStep() const { return lastStep_; }

    // Whether colliders on layers a and b collide (all pairs do unless switched off).
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);

    // Nearest hit along the ray within maxDistance; direction need not be unit length.
    bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 RaycastHit& hit, const QueryFilter& filter = {}) const;
    std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance, const QueryFilter& filter = {}) const;
    bool linecast(const Vector3& from, const Vector3& to, RaycastHit& hit,
                  const QueryFilter& filter = {}) const;
    // Every collider a sphere of radius meets moving from origin along direction; unsorted.
    std::vector<RaycastHit> sphereCastAll(const Vector3& origin, float radius,
                                          const Vector3& direction, float maxDistance,
                                          const QueryFilter& filter = {}) const;
    std::vector<Collider*> overlapSphere(const Vector3& centre, float radius,
                                         const QueryFilter& filter = {}) const;

    // Events of the last step; they refer to colliders and bodies alive at the time of reading
    // (destroying one removes its events).
    const std::vector<Collision>& collisions() const { return collisions_; }
    const std::vector<TriggerEvent>& triggerEvents() const { return triggerEvents_; }

    btDiscreteDynamicsWorld& bulletWorld() const;
    // The collider behind a Bullet collision object (child index for a body's compound), and
    // whether a collider passes a query filter.
    Collider* colliderAt(const void* bulletObject, int childIndex) const;
    bool passesFilter(const Collider& collider, const QueryFilter& filter) const;

  private:
    friend class Body;
    friend class Collider;
    friend class WheelCollider;
    friend class Joint;

    Collider* colliderOf(const void* object, int childIndex) const;
    void forgetBody(Body& body);
    void forgetCollider(Collider& collider);
    void forgetWheel(WheelCollider& wheel);
    void forgetJointsOf(const Body& body);
    btRigidBody& fixedBody() const { return *fixedBody_; }
    void collectContacts();
    void updateTriggers();

    std::unique_ptr<BulletWorld> bullet_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    float lastStep_ = 0.02f;
    std::array<std::uint32_t, 32> layerMatrix_;
    std::vector<Body*> bodies_;
    std::vector<Collider*> triggersOnBodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Joint*> joints_;
    std::unique_ptr<btRigidBody> fixedBody_;  // the world side of joints without a body

    // Touching pairs of the last step: (body, other collider) and (trigger, owner).
    std::set<std::pair<const Body*, const Collider*>> touching_;
    // Colliders without a body touched by a body: (this collider, that body).
    std::set<std::pair<const Collider*, const Body*>> touchingStatic_;
    std::map<std::pair<const Collider*, const void*>, std::pair<Collider*, Body*>> overlaps_;
    std::vector<Collision> collisions_;
    std::vector<TriggerEvent> triggerEvents_;
};

}  // namespace engine::physics
