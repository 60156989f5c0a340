#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/vector3.h"

namespace engine::physics {

class Body;
class Collider;

// Result of a ray, line or sphere query.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Body* body = nullptr;  // the body the collider is attached to, if any
};

// Which colliders a query may report.
struct QueryFilter {
    std::uint32_t layerMask = 0xffffffffu;
    bool includeTriggers = true;
    const Body* ignoreBody = nullptr;  // skip every collider attached to this body
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A body started touching a collider. One per (body, other collider) pair and step, carrying
// the contacts of every collider of the body with that collider. relativeVelocity is the
// other's velocity minus this body's, taken before the step resolved the impact. A collider
// without a body that a body runs into hears it too: then body is null, thisCollider is that
// collider, and the event (one per such collider and body) carries all the body's contacts
// with it.
struct Collision {
    Body* body = nullptr;
    Collider* thisCollider = nullptr;  // set only when this side has no body
    Collider* collider = nullptr;      // the other collider
    Body* otherBody = nullptr;         // its body, if any
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

// A collider started or stopped overlapping a trigger. One enter and one exit per
// (trigger, body) pair; a collider without a body counts as its own owner.
struct TriggerEvent {
    enum class Kind { Enter, Exit };
    Kind kind = Kind::Enter;
    Collider* trigger = nullptr;
    Collider* other = nullptr;  // the first collider of the pair's owner seen overlapping
    Body* otherBody = nullptr;
};

}  // namespace engine::physics
