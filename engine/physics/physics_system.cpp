/*
 * Runs the physics world in step with the engine and turns its results into component callbacks.
 * Components enter the four lists through add and leave through remove; the lists hold plain
 * pointers, so a component must be removed before it dies. onPhysicsStep pulls transforms in,
 * simulates and writes body poses out, and onAfterPhysicsStep then passes on the collisions and
 * trigger events the world recorded. Handlers may change or destroy anything, so delivery works on
 * copies of the events and on handles to the components.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider_component.h"

namespace engine::physics {

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {}

// Looks for an existing system first, so the settings are applied once, when the engine's system
// is created.
std::shared_ptr<PhysicsSystem> PhysicsSystem::of(Engine& engine) {
    if (PhysicsSystem* found = engine.findSystem<PhysicsSystem>()) {
        return found->shared_from_this();
    }
    auto system = std::make_shared<PhysicsSystem>(engine);
    // Added before the settings load, so a call to of made during the load finds this system
    // instead of making a second.
    engine.addSystem(system);
    // Content without physics settings keeps every layer pair colliding.
    const std::vector<std::string> entries = engine.resources().folderEntries("");
    // The listing is checked before loading so that absence stays silent. A null result from load
    // then means a resource of that name exists but could not be had as PhysicsSettings, which is
    // worth an error.
    if (std::find(entries.begin(), entries.end(), "PhysicsSettings") != entries.end()) {
        if (auto settings = engine.resources().load<PhysicsSettings>("PhysicsSettings")) {
            applyPhysicsSettings(*settings, system->world(), engine.log());
        } else {
            engine.log().error("The resource PhysicsSettings is not physics settings; ignored");
        }
    }
    return system;
}

// A repeated add keeps a single entry, so a body is synced once per step. The generation goes up
// even then, which costs the colliders and wheels no more than another search for their body.
void PhysicsSystem::add(Rigidbody& body) {
    if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end()) {
        bodies_.push_back(&body);
    }
    ++bodyGeneration_;
}

void PhysicsSystem::remove(Rigidbody& body) {
    std::erase(bodies_, &body);
    ++bodyGeneration_;
}

void PhysicsSystem::add(ColliderComponent& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end()) {
        colliders_.push_back(&collider);
    }
}

void PhysicsSystem::remove(ColliderComponent& collider) {
    std::erase(colliders_, &collider);
}

void PhysicsSystem::add(WheelColliderComponent& wheel) {
    if (std::find(wheels_.begin(), wheels_.end(), &wheel) == wheels_.end()) {
        wheels_.push_back(&wheel);
    }
}

void PhysicsSystem::remove(WheelColliderComponent& wheel) {
    std::erase(wheels_, &wheel);
}

void PhysicsSystem::add(ConfigurableJoint& joint) {
    if (std::find(joints_.begin(), joints_.end(), &joint) == joints_.end()) {
        joints_.push_back(&joint);
    }
}

void PhysicsSystem::remove(ConfigurableJoint& joint) {
    std::erase(joints_, &joint);
}

// Bodies take their transforms first, then colliders, wheels and joints, so the later ones sync
// against bodies already in place. All of it comes before the step, and the write-back after it,
// or game code's moves would be overwritten unseen.
void PhysicsSystem::onPhysicsStep(float fixedDt) {
    for (Rigidbody* b : bodies_) {
        b->syncFromTransform();
    }
    for (ColliderComponent* c : colliders_) {
        c->sync();
    }
    for (WheelColliderComponent* w : wheels_) {
        w->sync();
    }
    // Iterates over a copy, so a joint that adds or removes itself while syncing does not
    // invalidate the loop.
    for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(joints_)) {
        j->sync();
    }
    world_.step(fixedDt);
    for (Rigidbody* b : bodies_) {
        b->writeToTransform();
    }
}

void PhysicsSystem::onAfterPhysicsStep() {
    deliverCollisions();
    deliverTriggers();
}

namespace {

// Listeners of type L on the objects, each object once, in order.
template <class L>
std::vector<Handle<Component>> listenersOn(std::initializer_list<GameObject*> objects) {
    // Handles rather than pointers are returned, because one listener's handler may destroy a
    // component further down the list before its turn.
    std::vector<Handle<Component>> out;
    std::vector<GameObject*> seen;
    for (GameObject* o : objects) {
        // Null stands for a collider without a body. A collider often sits on the same object as
        // its body, and without the check for repeats that object's listeners would hear one event
        // twice.
        if (o == nullptr || std::find(seen.begin(), seen.end(), o) != seen.end()) {
            continue;
        }
        seen.push_back(o);
        for (int i = 0; i < o->componentCount(); ++i) {
            Component& c = o->componentAt(i);
            if (!c.destroyed() && dynamic_cast<L*>(&c) != nullptr) {
                out.push_back(handleOf(c));
            }
        }
    }
    return out;
}

GameObject* objectOf(Component* c) {
    return c != nullptr ? &c->gameObject() : nullptr;
}

}  // namespace

void PhysicsSystem::deliverCollisions() {
    // Copied: handlers may move bodies or make colliders, which changes the world's lists.
    const std::vector<Collision> collisions = world_.collisions();
    for (const Collision& c : collisions) {
        Rigidbody* self = Rigidbody::of(c.body);
        ColliderComponent* selfCollider = ColliderComponent::of(c.thisCollider);
        ColliderComponent* other = ColliderComponent::of(c.collider);
        // This side needs a body or a collider that maps to a component, and the other side needs
        // a collider; otherwise there is nobody to tell or nothing to report.
        if ((self == nullptr && selfCollider == nullptr) || other == nullptr) {
            continue;
        }
        // A body's events go to the body's object, a lone collider's to its own object.
        GameObject& hearer = self != nullptr ? self->gameObject() : selfCollider->gameObject();
        CollisionData data;
        data.rigidbody = self;
        data.collider = other;
        data.otherRigidbody = Rigidbody::of(c.otherBody);
        data.gameObject = &other->gameObject();
        data.relativeVelocity = c.relativeVelocity;
        for (const ContactPoint& p : c.contacts) {
            data.contacts.push_back({p.point, p.normal, p.separation,
                                     ColliderComponent::of(p.thisCollider),
                                     ColliderComponent::of(p.otherCollider)});
        }
        for (const Handle<Component>& h : listenersOn<CollisionListener>({&hearer})) {
            // Null when an earlier handler destroyed this listener; the others still get the
            // event.
            if (Component* target = h.get()) {
                engine_.isolated("OnCollisionEnter", target, [&] {
                    // The cast cannot fail, since listenersOn kept only components that are
                    // CollisionListeners.
                    dynamic_cast<CollisionListener&>(*target).OnCollisionEnter(data);
                });
            }
        }
    }
}

void PhysicsSystem::deliverTriggers() {
    const std::vector<TriggerEvent> events = world_.triggerEvents();
    for (const TriggerEvent& e : events) {
        ColliderComponent* trigger = ColliderComponent::of(e.trigger);
        ColliderComponent* other = ColliderComponent::of(e.other);
        if (trigger == nullptr || other == nullptr) {
            continue;
        }
        // Both colliders are held by handle so that deliver can look them up again before each
        // call. Once a handler has destroyed the collider an event is about, the remaining
        // listeners in that list are skipped.
        const Handle<ColliderComponent> triggerHandle = handleOf(*trigger);
        const Handle<ColliderComponent> otherHandle = handleOf(*other);
        const bool enter = e.kind == TriggerEvent::Kind::Enter;
        const char* name = enter ? "OnTriggerEnter" : "OnTriggerExit";
        auto deliver = [&](const std::vector<Handle<Component>>& targets,
                           const Handle<ColliderComponent>& about) {
            for (const Handle<Component>& h : targets) {
                Component* target = h.get();
                ColliderComponent* subject = about.get();
                if (target == nullptr || subject == nullptr) {
                    continue;
                }
                engine_.isolated(name, target, [&] {
                    auto& listener = dynamic_cast<TriggerListener&>(*target);
                    if (enter) {
                        listener.OnTriggerEnter(*subject);
                    } else {
                        listener.OnTriggerExit(*subject);
                    }
                });
            }
        };
        deliver(listenersOn<TriggerListener>(
                    {&trigger->gameObject(), objectOf(trigger->attachedRigidbody())}),
                otherHandle);
        deliver(listenersOn<TriggerListener>(
                    {&other->gameObject(), objectOf(other->attachedRigidbody())}),
                triggerHandle);
    }
}

// Walks up from child, applying each transform's local pose to the point gathered so far, and
// stops before ancestor, whose own pose is left out. With no rotation, a child at (1, 0, 0) under
// a parent at (0, 2, 0) with scale 2 gives (1, 0, 0), then (0, 2, 0) + (2, 0, 0) = (2, 2, 0). When
// child is ancestor the result is zero and identity.
void relativePose(const Transform& child, const Transform& ancestor, Vector3& position,
                  Quaternion& rotation) {
    position = {};
    rotation = Quaternion::identity();
    for (const Transform* t = &child; t != nullptr && t != &ancestor; t = t->parent()) {
        // Parent-side composition: p' = local.p + local.r * scale * p.
        position =
            t->localPosition() + t->localRotation() * Vector3::scale(t->localScale(), position);
        // Each parent's rotation goes on the left because it acts after the child's. Scale affects
        // only the position.
        rotation = t->localRotation() * rotation;
    }
}

}  // namespace engine::physics
