#pragma once

#include <vector>

#include "engine/base/math/vector3.h"

namespace engine {
class GameObject;
}

namespace engine::physics {

class ColliderComponent;
class Rigidbody;

struct CollisionContact {
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f;
    ColliderComponent* thisCollider = nullptr;
    ColliderComponent* otherCollider = nullptr;
};

// What a body's object hears when it starts touching a collider: once per (body, other
// collider) pair, with the contacts of all the body's colliders with it. relativeVelocity is
// the other's velocity minus this body's, from before the impact was resolved.
struct CollisionData {
    Rigidbody* rigidbody = nullptr;         // this side; null for a collider without a body
    ColliderComponent* collider = nullptr;  // the other collider
    Rigidbody* otherRigidbody = nullptr;
    GameObject* gameObject = nullptr;  // the other collider's object
    Vector3 relativeVelocity;
    std::vector<CollisionContact> contacts;
};

// Components that want collision-begin events inherit this; the events reach every component
// of the body's object that does, enabled or not. A collider without a body hears the bodies
// that run into it on its own object.
class CollisionListener {
  public:
    virtual ~CollisionListener() = default;
    virtual void OnCollisionEnter(const CollisionData& collision) = 0;
};

// Components that want trigger overlaps inherit this. Both sides hear them: the trigger's
// object (and its body's) with the entering collider, and the entering collider's object (and
// its body's) with the trigger. Once per (trigger, body) pair; none when an object is
// deactivated or destroyed while inside.
class TriggerListener {
  public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEnter(ColliderComponent& other) { (void)other; }
    virtual void OnTriggerExit(ColliderComponent& other) { (void)other; }
};

}  // namespace engine::physics
