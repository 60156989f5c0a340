/*
 * Runs a pedestrian as walking or fallen, with `isDead` as the switch between the two. While it
 * walks, Update watches for arrival and starts a pause routine, which picks the next destination
 * and then clears `isWaiting`. A hit ends in Die, which stops the agent before the ragdoll takes
 * over. Awake has to gather the handles first, because SetRagdollState works only on those lists,
 * and OnEnable resets the state so that one object can be used again.
 */
#include "driving/pedestrians/npc_wander.h"

#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/anim/animator.h"
#include "engine/media/media.h"
#include "engine/media/nav/nav_components.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr float kTinyLength = 0.00001f;
// The push lifts the body a little as it throws it away from the hit.
constexpr float kPushLift = 0.5f;

// The tag of what hit: the collider's own object or the body it belongs to.
bool Tagged(const engine::physics::ColliderComponent& collider, std::string_view tag) {
    // A child collider may carry no tag of its own, so the object of its attached body is asked as
    // well; without a body the collider's object alone decides.
    if (collider.gameObject().hasTag(tag)) {
        return true;
    }
    const engine::physics::Rigidbody* body = collider.attachedRigidbody();
    return body && body->gameObject().hasTag(tag);
}

}  // namespace

bool NPCWander::OnMesh() const {
    const engine::NavMeshAgent* a = agent.get();
    return a && a->isActiveAndEnabled() && a->isOnNavMesh();
}

void NPCWander::Awake() {
    engine::GameObject& self = gameObject();
    agent = self.component<engine::NavMeshAgent>();
    if (!animator) {
        animator = self.componentInChildren<engine::Animator>(true);
    }
    ragdollRigidbodies = self.componentsInChildren<engine::physics::Rigidbody>(true);
    ragdollColliders = self.componentsInChildren<engine::physics::ColliderComponent>(true);
    mainCollider = self.component<engine::physics::ColliderComponent>();
    SetRagdollState(false);
}

// The agent that Die switched off is not switched on here. Whoever reuses the pedestrian has to
// enable it first, as OptimizedNPCManager::PlaceOne does, or OnMesh fails and no destination is
// set.
void NPCWander::OnEnable() {
    isWaiting = false;
    isDead = false;
    SetRagdollState(false);
    if (OnMesh()) {
        agent->isStopped = false;
        SetNewDestination();
    }
}

void NPCWander::Update() {
    if (isDead || !OnMesh()) {
        return;
    }
    engine::NavMeshAgent& a = *agent;
    if (engine::Animator* anim = animator.get()) {
        // The share of the agent's top speed: moving at 1 with a top speed of 4 gives 0.25. A top
        // speed of zero gives 0 instead of a division by zero.
        anim->setFloat("Speed", a.speed > 0.0f ? a.velocity().magnitude() / a.speed : 0.0f);
    }
    if (a.pathPending()) {
        return;
    }
    const bool standing = a.velocity() == engine::Vector3{};
    // Being within the stopping distance is not enough while the agent still moves along a path.
    // `isWaiting` keeps later frames from starting a second pause during the first.
    if (a.remainingDistance() <= a.stoppingDistance && (!a.hasPath() || standing) && !isWaiting) {
        StartRoutine(WaitThenWalk());
    }
}

engine::Routine NPCWander::WaitThenWalk() {
    isWaiting = true;
    co_await engine::WaitForSeconds{engine().random().range(minWaitTime, maxWaitTime)};
    // A hit may have come during the pause, so the state is checked again after the wait.
    if (!isDead) {
        SetNewDestination();
    }
    isWaiting = false;
}

void NPCWander::SetNewDestination() {
    if (isDead || !OnMesh()) {
        return;
    }
    engine::Random& random = engine().random();
    if (!waypoints.empty()) {
        // The index relies on the integer range leaving out its upper bound: three waypoints give
        // 0, 1 or 2. An empty handle leaves the destination as it was.
        const int pick = random.range(0, static_cast<int>(waypoints.size()));
        if (engine::Transform* waypoint = waypoints[static_cast<std::size_t>(pick)].get()) {
            agent->setDestination(waypoint->position());
        }
        return;
    }
    // The centre is where the pedestrian stands now, not a fixed home, so its walks can carry it
    // further and further away.
    const engine::Vector3 point = transform().position() + random.insideUnitSphere() * wanderRadius;
    const engine::NavMeshHit hit =
        engine::mediaOf(engine()).navigation().samplePosition(point, wanderRadius);
    if (hit.hit) {
        agent->setDestination(hit.position);
    }
}

void NPCWander::SetRagdollState(bool on) {
    engine::GameObject* self = &gameObject();
    if (engine::Animator* anim = animator.get()) {
        anim->setEnabled(!on);
    }
    if (engine::physics::ColliderComponent* main = mainCollider.get()) {
        main->setEnabled(!on);
    }
    for (const auto& handle : ragdollRigidbodies) {
        engine::physics::Rigidbody* body = handle.get();
        // The lists can include the pedestrian's own body and collider, which are not ragdoll
        // parts and must keep out of this switch.
        if (!body || &body->gameObject() == self) {
            continue;
        }
        body->body().setKinematic(!on);
        body->body().setUseGravity(on);
    }
    for (const auto& handle : ragdollColliders) {
        engine::physics::ColliderComponent* collider = handle.get();
        if (collider && &collider->gameObject() != self) {
            collider->setEnabled(on);
        }
    }
}

void NPCWander::OnCollisionEnter(const engine::physics::CollisionData& collision) {
    if (!collision.collider || !Tagged(*collision.collider, "Player")) {
        return;
    }
    if (collision.contacts.empty()) {
        Die({}, false);  // nowhere to be pushed from: straight up
    } else {
        Die(collision.contacts.front().point, true);
    }
}

void NPCWander::OnTriggerEnter(engine::physics::ColliderComponent& other) {
    if (Tagged(other, "Player") || Tagged(other, "Traffic")) {
        Die(other.transform().position(), false);
    }
}

void NPCWander::Die(const engine::Vector3& from, bool hasContact) {
    if (isDead) {
        return;
    }
    isDead = true;
    if (OnMesh()) {
        agent->isStopped = true;
        agent->setEnabled(false);
    }
    // The bodies have to stop being kinematic before the impulse below, since a kinematic body
    // does not respond to forces.
    SetRagdollState(true);

    engine::Vector3 direction{0.0f, 1.0f, 0.0f};
    // `hasContact` lets a real contact at the world origin count as a hit point; a zero `from`
    // without it means the point is unknown.
    if (hasContact || from != engine::Vector3{}) {
        const engine::Vector3 away = transform().position() - from;
        const float length = away.magnitude();
        direction = length < kTinyLength ? engine::Vector3{} : away * (1.0f / length);
        // The height is replaced after scaling and the result is not normalized again. Standing at
        // (3, 0, 4) and hit at the origin, the direction is (0.6, 0.5, 0.8), and an impactForce of
        // 50 gives an impulse of (30, 25, 40).
        direction.y = kPushLift;
    }
    if (!ragdollRigidbodies.empty()) {
        if (engine::physics::Rigidbody* first = ragdollRigidbodies.front().get()) {
            first->body().addForce(direction * impactForce, engine::physics::ForceMode::Impulse);
        }
    }
}
