/*
 * Sets up the Bullet world with rules for which objects may touch and how their surfaces combine.
 * When two bounding boxes start to overlap, the broadphase asks PairFilter, which reduces each
 * object to a Side and checks the two against the layer table. For pairs that pass and come into
 * contact, Bullet calls the friction and restitution functions through global pointers set by the
 * BulletWorld constructor.
 */
#include "engine/physics/bullet_world.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"

namespace engine::physics {

namespace {

// The material a Bullet object collides with: a standalone collider's own, a body's first
// solid collider's.
const PhysicMaterial* materialOf(const btCollisionObject* object) {
    if (const Collider* c = standaloneColliderOf(object)) {
        return c->sharedMaterial().get();
    }
    if (const Body* body = bodyOf(object)) {
        for (const Collider* c : body->colliders()) {
            if (c->enabled() && !c->isTrigger()) {
                return c->sharedMaterial().get();
            }
        }
    }
    return nullptr;
}

// Two surfaces combine their values by the stronger of their two rules (average, then
// minimum, multiply and maximum); without a material a surface averages.
btScalar combine(MaterialCombine a, MaterialCombine b, btScalar x, btScalar y) {
    // std::max relies on the enum values rising in the order average, minimum, multiply, maximum.
    // With 0.6 and 0.2, average on both sides gives 0.4, but one multiply side turns it into 0.12.
    switch (std::max(a, b)) {
        case MaterialCombine::Average:
            break;
        case MaterialCombine::Minimum:
            return std::min(x, y);
        case MaterialCombine::Multiply:
            return x * y;
        case MaterialCombine::Maximum:
            return std::max(x, y);
    }
    return (x + y) * 0.5f;
}

btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicMaterial* ma = materialOf(a);
    const PhysicMaterial* mb = materialOf(b);
    return combine(ma ? ma->frictionCombine : MaterialCombine::Average,
                   mb ? mb->frictionCombine : MaterialCombine::Average, a->getFriction(),
                   b->getFriction());
}

btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicMaterial* ma = materialOf(a);
    const PhysicMaterial* mb = materialOf(b);
    return combine(ma ? ma->bounceCombine : MaterialCombine::Average,
                   mb ? mb->bounceCombine : MaterialCombine::Average, a->getRestitution(),
                   b->getRestitution());
}

struct Side {
    Body* body = nullptr;          // the body that moves this side
    Collider* collider = nullptr;  // set for standalone colliders
    std::uint32_t layers = 0;      // bit per layer present on this side
    bool moving = false;
};

// A disabled or trigger collider adds no bit to its body's side, so a body without enabled solid
// colliders has layers 0 and fails the layer test. A standalone collider is not counted as moving,
// even when its body is.
Side sideOf(const btCollisionObject* object) {
    Side side;
    if (Body* body = bodyOf(object)) {
        side.body = body;
        side.moving = !body->isKinematic();
        for (Collider* c : body->colliders()) {
            if (c->enabled() && !c->isTrigger()) {
                side.layers |= 1u << c->layer();
            }
        }
    } else if (Collider* collider = standaloneColliderOf(object)) {
        side.collider = collider;
        side.body = collider->attachedBody();
        side.layers = 1u << collider->layer();
    }
    return side;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    const Side sa = sideOf(objectA);
    const Side sb = sideOf(objectB);
    // Without the null check, two colliders that have no body would count as parts of the same
    // one.
    if (sa.body != nullptr && sa.body == sb.body) {
        return false;
    }
    const bool triggerA = sa.collider != nullptr && sa.collider->isTrigger();
    const bool triggerB = sb.collider != nullptr && sb.collider->isTrigger();
    if (triggerA && triggerB) {
        return false;
    }
    if (triggerA || triggerB) {
        // A trigger needs a body on one side (its own or the other's).
        if (sa.body == nullptr && sb.body == nullptr) {
            return false;
        }
    } else if (!sa.moving && !sb.moving) {
        return false;
    }
    // One colliding layer pair is enough to keep the whole object pair. Only A's rows are read, so
    // the table must be symmetric, or the answer would depend on the argument order.
    for (int layer = 0; layer < 32; ++layer) {
        if ((sa.layers >> layer) & 1u) {
            if (layers_[static_cast<std::size_t>(layer)] & sb.layers) {
                return true;
            }
        }
    }
    return false;
}

// The layer table is held by reference and must outlive this object.
BulletWorld::BulletWorld(const std::array<std::uint32_t, 32>& layers)
    : dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration),
      filter(layers) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // These pointers are global to Bullet and so shared by all worlds in the process. The
    // functions keep no state, so setting them again is harmless.
    gCalculateCombinedFrictionCallback = &combinedFriction;
    gCalculateCombinedRestitutionCallback = &combinedRestitution;
    // Split impulse corrects penetration apart from the velocities, so pushing overlapping bodies
    // out adds no bounce.
    world.getSolverInfo().m_splitImpulse = 1;
}

}  // namespace engine::physics
