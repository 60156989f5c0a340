/*
 * Answers ray, line, sphere sweep and sphere overlap questions against the Bullet world. A query
 * builds a collector on the stack, Bullet calls it back for candidates, and the hits it gathered
 * are returned. Filtering happens twice: a rough test per Bullet object, then passesFilter once
 * the exact collider is known. Rays that meet a standalone box skip Bullet's narrow test and are
 * solved during the first stage. Lists are not sorted by distance.
 */
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/world.h"

namespace engine::physics {

namespace {

// Rough filter per Bullet object. A body's object may hold several colliders with different layers
// and trigger flags, so only ignoreBody can be decided for it here; passesFilter judges the child
// later. An object that is neither a body nor a standalone collider is left out.
bool objectPasses(const btCollisionObject* object, const QueryFilter& filter) {
    if (const Body* body = bodyOf(object)) {
        return body != filter.ignoreBody;
    }
    if (const Collider* c = standaloneColliderOf(object)) {
        if (c->attachedBody() != nullptr && c->attachedBody() == filter.ignoreBody) {
            return false;
        }
        return filter.includeTriggers || !c->isTrigger();
    }
    return false;
}

// Bullet marks a compound child with shape part -1 and puts the child index in the triangle field.
// For other hits, such as a mesh triangle, that field is no child index, so 0 is used.
int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info != nullptr && info->m_shapePart == -1 ? info->m_triangleIndex : 0;
}

// Ray hits through the world's filter; nearest only, or every one.
struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(const World& world, const QueryFilter& filter, const btVector3& from,
                 const btVector3& to, float length, bool all)
        : world(world), filter(filter), from(from), to(to), length(length), all(all) {
        // The default sub-simplex cast is off by millimetres on large boxes, which the wheel
        // suspension would feel as road noise.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!objectPasses(object, filter)) {
            return false;
        }
        // Boxes standing alone (ground slabs, walls, ramps) are answered exactly here, which
        // is both faster and more precise than the general convex cast.
        if (object->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            if (Collider* collider = standaloneColliderOf(object)) {
                // Bullet declares this callback const, yet a box hit has to be stored, hence the
                // cast. Returning false afterwards, hit or miss, keeps Bullet from testing the
                // same box again.
                const_cast<RayCollector*>(this)->rayBox(*object, *collider);
                return false;
            }
        }
        return true;
    }

    // Slab test in the box's own frame, with t running from 0 at the ray's start to 1 at its end.
    // With half extent 1, a start at x = -5 and a delta of 10, the x faces are crossed at 0.4 and
    // 0.6, so the ray enters at 0.4 through the -x face; on a ray of length 10 that is distance 4.
    void rayBox(const btCollisionObject& object, Collider& collider) {
        if (!world.passesFilter(collider, filter)) {
            return;
        }
        const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btTransform& t = object.getWorldTransform();
        const btVector3 a = t.invXform(from);
        // A direction is rotated but not translated. It keeps its full length, so t stays a
        // fraction of the whole ray, which is what record expects.
        const btVector3 d = t.getBasis().transpose() * (to - from);
        float enter = 0.0f;
        float exit = 1.0f;
        int axis = -1;
        float side = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces has no usable crossing times, and the divisions
            // below would blow up. It either stays between the faces all along or misses.
            if (std::fabs(d[i]) < 1e-12f) {
                if (a[i] < -half[i] || a[i] > half[i]) {
                    return;
                }
                continue;
            }
            float t0 = (-half[i] - a[i]) / d[i];
            float t1 = (half[i] - a[i]) / d[i];
            float s = -1.0f;
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1.0f;
            }
            // Only an entry later than 0 sets axis, so a ray starting inside leaves it at -1. A
            // box behind the start pulls exit below 0 and is dropped by the check that follows.
            if (t0 > enter) {
                enter = t0;
                axis = i;
                side = s;
            }
            exit = std::min(exit, t1);
            if (enter > exit) {
                return;
            }
        }
        if (axis < 0) {
            return;  // the ray starts inside the box
        }
        btVector3 localNormal(0, 0, 0);
        localNormal[axis] = side;
        record(&object, collider, enter, t.getBasis() * localNormal);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* collider =
            world.colliderAt(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        // A rejected hit must not lower m_closestHitFraction, or a filtered collider would hide
        // what lies behind it.
        if (collider == nullptr || !world.passesFilter(*collider, filter)) {
            return m_closestHitFraction;
        }
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        record(r.m_collisionObject, *collider, r.m_hitFraction, n);
        return m_closestHitFraction;
    }

    void record(const btCollisionObject* object, Collider& collider, float fraction,
                const btVector3& normal) {
        // Box hits arrive without having been compared with earlier ones, so in nearest mode a
        // farther one is dropped here.
        if (!all && fraction > m_closestHitFraction) {
            return;
        }
        RaycastHit hit;
        hit.point = fromBt(from.lerp(to, fraction));
        hit.normal = fromBt(normal.normalized());
        hit.distance = fraction * length;
        hit.collider = &collider;
        hit.body = collider.attachedBody();
        m_collisionObject = object;
        // Leaving m_closestHitFraction alone lets Bullet go on reporting farther hits; lowering
        // it, as nearest mode does below, cuts off the rest of the ray.
        if (all) {
            hits.push_back(hit);
            return;
        }
        m_closestHitFraction = fraction;
        hits.assign(1, hit);
    }

    const World& world;
    const QueryFilter& filter;
    btVector3 from;
    btVector3 to;
    float length;
    bool all;
    std::vector<RaycastHit> hits;
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    SweepCollector(const World& world, const QueryFilter& filter, float length)
        : world(world), filter(filter), length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* collider =
            world.colliderAt(r.m_hitCollisionObject, childIndexOf(r.m_localShapeInfo));
        if (collider == nullptr || !world.passesFilter(*collider, filter)) {
            return m_closestHitFraction;
        }
        RaycastHit hit;
        hit.point = fromBt(r.m_hitPointLocal);  // already in world space for sweeps
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        hit.normal = fromBt(n.normalized());
        hit.distance = r.m_hitFraction * length;
        hit.collider = collider;
        hit.body = collider->attachedBody();
        // One hit per collider: keep the earliest.
        for (RaycastHit& h : hits) {
            if (h.collider == collider) {
                if (hit.distance < h.distance) {
                    h = hit;
                }
                return m_closestHitFraction;
            }
        }
        hits.push_back(hit);
        return m_closestHitFraction;
    }

    const World& world;
    const QueryFilter& filter;
    float length;
    std::vector<RaycastHit> hits;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const World& world, const QueryFilter& filter, const btCollisionObject* probe)
        : world(world), filter(filter), probe(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        // Bullet can also report points where the shapes are still slightly apart; only touching
        // or overlapping ones count.
        if (cp.getDistance() > 0.0f) {
            return 0;
        }
        // The probe may be on either side of the pair, so the other object and its child index
        // must be taken from the same side.
        const bool aIsProbe = a->getCollisionObject() == probe;
        const btCollisionObject* other =
            aIsProbe ? b->getCollisionObject() : a->getCollisionObject();
        Collider* collider = world.colliderAt(other, aIsProbe ? indexB : indexA);
        if (collider != nullptr && world.passesFilter(*collider, filter) &&
            std::find(found.begin(), found.end(), collider) == found.end()) {
            found.push_back(collider);
        }
        return 0;
    }

    const World& world;
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
};

}  // namespace

// The exact filter per collider. Bit n of layerMask admits layer n: a mask of 5 lets layer 2
// through (5 >> 2 is 1) but not layer 1 (5 >> 1 is 2, whose low bit is 0).
bool World::passesFilter(const Collider& collider, const QueryFilter& filter) const {
    if (!collider.enabled()) {
        return false;
    }
    if (!filter.includeTriggers && collider.isTrigger()) {
        return false;
    }
    if (filter.ignoreBody != nullptr && collider.attachedBody() == filter.ignoreBody) {
        return false;
    }
    return ((filter.layerMask >> collider.layer()) & 1u) != 0;
}

Collider* World::colliderAt(const void* object, int childIndex) const {
    return colliderOf(object, childIndex);
}

bool World::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                    RaycastHit& hit, const QueryFilter& filter) const {
    hit = RaycastHit{};
    const Vector3 dir = direction.normalized();
    // The negated comparison refuses NaN as well as zero and negative distances.
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) {
        return false;
    }
    // The cap keeps the end point finite for an infinite maxDistance. Hit distances must be scaled
    // by this same length.
    const float length = std::min(maxDistance, 1e6f);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * length);
    RayCollector collector(*this, filter, from, to, length, false);
    bullet_->world.rayTest(from, to, collector);
    if (collector.hits.empty()) {
        return false;
    }
    hit = collector.hits.front();
    return true;
}

std::vector<RaycastHit> World::raycastAll(const Vector3& origin, const Vector3& direction,
                                          float maxDistance, const QueryFilter& filter) const {
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) {
        return {};
    }
    const float length = std::min(maxDistance, 1e6f);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * length);
    RayCollector collector(*this, filter, from, to, length, true);
    bullet_->world.rayTest(from, to, collector);
    return std::move(collector.hits);
}

bool World::linecast(const Vector3& from, const Vector3& to, RaycastHit& hit,
                     const QueryFilter& filter) const {
    return raycast(from, to - from, (to - from).magnitude(), hit, filter);
}

std::vector<RaycastHit> World::sphereCastAll(const Vector3& origin, float radius,
                                             const Vector3& direction, float maxDistance,
                                             const QueryFilter& filter) const {
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance >= 0.0f) || !(radius > 0.0f)) {
        return {};
    }
    const float length = std::min(maxDistance, 1e6f);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    // A maxDistance of 0 is accepted here, unlike in raycast. The sweep then still moves by 1e-4
    // so that it has a direction, while the collector scales by length and reports distance 0.
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * std::max(length, 1e-4f)));
    SweepCollector collector(*this, filter, length);
    bullet_->world.convexSweepTest(&sphere, from, to, collector);
    return std::move(collector.hits);
}

std::vector<Collider*> World::overlapSphere(const Vector3& centre, float radius,
                                            const QueryFilter& filter) const {
    if (!(radius > 0.0f)) {
        return {};
    }
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest needs just its shape and transform, and
    // both locals outlive the call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    OverlapCollector collector(*this, filter, &probe);
    bullet_->world.contactTest(&probe, collector);
    return std::move(collector.found);
}

}  // namespace engine::physics
