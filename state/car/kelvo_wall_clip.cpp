/*
 * Keeps the view clear by casting from the pivot back towards the camera and setting the camera's
 * local distance to the nearest blocking hit. Start measures the rest distance, which LateUpdate
 * then uses as the upper limit, so Start has to run first with the rig's camera and pivot in
 * place. The distance and its smoothing velocity carry over between frames, and Blocks decides
 * which hits count.
 */
#include "state/car/kelvo_wall_clip.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"
#include "state/car/kelvo_camera.h"

namespace {

// The tag that counts for a collider: that of its body's object (the car's colliders sit on
// child objects of the tagged root), else its own object's.
const engine::GameObject* TagHolder(const engine::physics::Collider* collider) {
    if (!collider) {
        return nullptr;
    }
    if (const engine::physics::Body* body = collider->attachedBody()) {
        // A body without a Rigidbody component falls through to the collider's own object.
        if (const auto* rigid = engine::physics::Rigidbody::of(body)) {
            return &rigid->gameObject();
        }
    }
    const auto* component = engine::physics::ColliderComponent::of(collider);
    return component ? &component->gameObject() : nullptr;
}

}  // namespace

// Null and trigger colliders never block. A solid collider for which no holder object is found
// does block, since there is no tag to excuse it.
bool Kelvo_ProtectCameraFromWallClip::Blocks(const engine::physics::Collider* collider) const {
    if (!collider || collider->isTrigger()) {
        return false;
    }
    const engine::GameObject* holder = TagHolder(collider);
    return !(holder && holder->hasTag(dontClipTag));
}

void Kelvo_ProtectCameraFromWallClip::Start() {
    KelvoCam = gameObject().component<Kelvo_Camera>();
    if (KelvoCam && KelvoCam->cam) {
        cam_ = engine::handleOf(KelvoCam->cam->transform());
    }
    if (KelvoCam && KelvoCam->pivot) {
        pivot_ = engine::handleOf(KelvoCam->pivot->transform());
    }
    if (cam_ && pivot_) {
        // Stays at its earlier value when the camera or pivot is missing; LateUpdate also returns
        // early in that case.
        m_OriginalDist = (cam_->position() - pivot_->position()).magnitude();
    }
    m_CurrentDist = m_OriginalDist;
}

void Kelvo_ProtectCameraFromWallClip::LateUpdate() {
    engine::Transform* cam = cam_.get();
    engine::Transform* pivot = pivot_.get();
    Kelvo_Camera* rig = KelvoCam.get();
    // A rig whose camera sits at its pivot has nothing to pull in.
    if (!cam || !pivot || !rig || m_OriginalDist <= closestDistance) {
        return;
    }
    using Mode = Kelvo_Camera::CameraMode;
    if (rig->cameraMode == Mode::FPS || rig->cameraMode == Mode::WHEEL ||
        rig->cameraMode == Mode::TOP) {
        // These views sit at the parent's origin. m_CurrentDist is left alone, so a return to
        // another mode resumes from the last smoothed distance.
        cam->setLocalPosition({});
        return;
    }
    const auto physics = engine::physics::PhysicsSystem::of(engine());
    if (!physics) {
        return;
    }
    const engine::physics::World& world = physics->world();
    float targetDist = m_OriginalDist;
    // Starting one radius ahead puts the back of the sphere at the pivot itself, so a wall close
    // behind the pivot is still met.
    engine::Vector3 origin = pivot->position() + pivot->forward() * sphereCastRadius;
    const engine::Vector3 direction = -pivot->forward();

    bool overlapping = false;
    for (const engine::physics::Collider* c : world.overlapSphere(origin, sphereCastRadius)) {
        if (Blocks(c)) {
            overlapping = true;
            break;
        }
    }
    std::vector<engine::physics::RaycastHit> hits;
    // When the start sphere already touches a blocker, a thin ray from one more radius ahead
    // replaces the sphere. With radius 0.1 it starts 0.2 in front of the pivot.
    if (overlapping) {
        origin += pivot->forward() * sphereCastRadius;
        hits = world.raycastAll(origin, direction, m_OriginalDist - sphereCastRadius);
    } else {
        hits = world.sphereCastAll(origin, sphereCastRadius, direction,
                                   m_OriginalDist + sphereCastRadius);
    }
    // The loop below stops at the first blocker, so the hits must be in order of distance for that
    // to be the nearest one.
    std::sort(hits.begin(), hits.end(),
              [](const auto& a, const auto& b) { return a.distance < b.distance; });

    protecting = false;
    for (const engine::physics::RaycastHit& hit : hits) {
        if (Blocks(hit.collider)) {
            // The camera side of the pivot has negative local z: a hit at z -2.5 gives a distance
            // of 2.5.
            targetDist = -pivot->pointToLocal(hit.point).z;
            protecting = true;
            break;
        }
    }

    const float dt = engine().time().frameTime();
    // Pulling in uses the short time so that walls hide the car only briefly; going back out uses
    // the longer one.
    const float smoothTime = m_CurrentDist > targetDist ? clipMoveTime : returnTime;
    m_CurrentDist = engine::math::smoothDamp(m_CurrentDist, targetDist, m_MoveVelocity, smoothTime,
                                             std::numeric_limits<float>::infinity(), dt);
    // The early return above guarantees that the lower limit is below the upper one, as std::clamp
    // requires. A hit 0.3 behind the pivot is thus held at 0.5 with the default closestDistance.
    m_CurrentDist = std::clamp(m_CurrentDist, closestDistance, m_OriginalDist);
    cam->setLocalPosition({0.0f, 0.0f, -m_CurrentDist});
}

void Kelvo_ProtectCameraFromWallClip::Register(engine::ComponentRegistry& registry) {
    using W = Kelvo_ProtectCameraFromWallClip;
    // cam_ and pivot_ are not registered, because Start finds them again through KelvoCam.
    registry.add<W>("Kelvo_ProtectCameraFromWallClip")
        .field("KelvoCam", &W::KelvoCam)
        .field("clipMoveTime", &W::clipMoveTime)
        .field("returnTime", &W::returnTime)
        .field("sphereCastRadius", &W::sphereCastRadius)
        .field("visualiseInEditor", &W::visualiseInEditor)
        .field("closestDistance", &W::closestDistance)
        .field("dontClipTag", &W::dontClipTag)
        .field("m_OriginalDist", &W::m_OriginalDist)
        .field("m_MoveVelocity", &W::m_MoveVelocity)
        .field("m_CurrentDist", &W::m_CurrentDist)
        .field("protecting", &W::protecting);
}
