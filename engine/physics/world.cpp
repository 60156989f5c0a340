/*
 * Runs the physics step on top of a Bullet world and turns Bullet's contact points into collision
 * and trigger events. Bodies, wheels and joints are listed by raw pointer while the caller owns
 * them, so the forget functions must drop an object from these lists and records when it goes
 * away. A step prepares the bodies, lets wheels and joints act, advances Bullet, then compares the
 * new contacts with those of the step before. Events stay readable until the next step replaces
 * them.
 */
#include "engine/physics/world.h"

#include <algorithm>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"

namespace engine::physics {

namespace {

// Contact points closer than this count as touching.
constexpr float kTouchDistance = 0.005f;

}  // namespace

World::World() {
    layerMatrix_.fill(0xffffffffu);
    bullet_ = std::make_unique<BulletWorld>(layerMatrix_);
    bullet_->world.setGravity(toBt(gravity_));
    fixedBody_ = std::make_unique<btRigidBody>(0.0f, nullptr, nullptr);
}

World::~World() {
    // Objects still alive must not reach into a dead world: callers destroy bodies, colliders
    // and wheels first; whatever remains is only unregistered here.
    btDiscreteDynamicsWorld& w = bullet_->world;
    // Both loops run backwards because each removal shrinks the array being walked. Constraints go
    // first, while the bodies they join are still in the world.
    for (int i = w.getNumConstraints() - 1; i >= 0; --i) {
        w.removeConstraint(w.getConstraint(i));
    }
    for (int i = w.getNumCollisionObjects() - 1; i >= 0; --i) {
        w.removeCollisionObject(w.getCollisionObjectArray()[i]);
    }
}

btDiscreteDynamicsWorld& World::bulletWorld() const {
    return bullet_->world;
}

void World::setGravity(const Vector3& gravity) {
    gravity_ = gravity;
    bullet_->world.setGravity(toBt(gravity));
    // A sleeping body would hang still under the new gravity, so each body that uses gravity is
    // woken as well.
    for (Body* b : bodies_) {
        if (b->useGravity()) {
            b->body_->setGravity(toBt(gravity));
            b->wakeUp();
        }
    }
}

std::unique_ptr<Body> World::createBody(float mass) {
    std::unique_ptr<Body> body(new Body(*this));
    body->setMass(mass);
    bodies_.push_back(body.get());
    return body;
}

std::unique_ptr<Collider> World::createCollider(ColliderShape shape) {
    std::unique_ptr<Collider> collider(new Collider(*this));
    collider->shape_ = std::move(shape);
    collider->buildShape();
    collider->link();
    return collider;
}

// The wheel is listed twice, in the world for stepping and in the body for sharing the load, and
// its destructor undoes both. Marking the shares dirty lets the next step split the body's mass
// anew before the wheels are simulated.
std::unique_ptr<WheelCollider> World::createWheel(Body& body) {
    std::unique_ptr<WheelCollider> wheel(new WheelCollider(body));
    wheels_.push_back(wheel.get());
    body.wheels_.push_back(wheel.get());
    body.wheelSharesDirty_ = true;
    body.refreshActivation();
    return wheel;
}

std::unique_ptr<Joint> World::createJoint(Body& body, Body* connected, const Vector3& anchor,
                                          const Vector3& connectedAnchor) {
    // A joint from a body to itself is made as one with no connected body.
    if (connected == &body) {
        connected = nullptr;
    }
    std::unique_ptr<Joint> joint(new Joint(*this, body, connected, anchor, connectedAnchor));
    joints_.push_back(joint.get());
    return joint;
}

void World::forgetJointsOf(const Body& body) {
    for (Joint* j : joints_) {
        j->forgetBody(body);
    }
}

bool World::layersCollide(int a, int b) const {
    // Layers are bit positions in a 32-bit row, so an index outside 0 to 31 would make the shift
    // undefined. Such pairs never collide.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return (layerMatrix_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void World::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return;
    }
    // The matrix is kept symmetric, so the order of the two layers does not matter: for layers 2
    // and 5 this changes bit 5 of row 2 and bit 2 of row 5.
    auto set = [&](int i, int j) {
        auto& row = layerMatrix_[static_cast<std::size_t>(i)];
        row = collide ? (row | (1u << j)) : (row & ~(1u << j));
    };
    set(a, b);
    set(b, a);
    // Pairs are filtered when they are made: make them again under the new matrix.
    btDiscreteDynamicsWorld& w = bullet_->world;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        w.refreshBroadphaseProxy(w.getCollisionObjectArray()[i]);
    }
}

void World::step(float dt) {
    // Written as a negation so that NaN is refused too. A refused step leaves the events of the
    // previous one in place.
    if (!(dt > 0.0f)) {
        return;
    }
    lastStep_ = dt;
    for (Body* b : bodies_) {
        b->applyMoves(dt);
        // Collision events need the speed of approach, which the solver has already changed by the
        // time contacts are collected, so it is saved here.
        b->preStepVelocity_ = b->velocity();
        b->updateWheelShares();
    }
    // This needs a loop of its own after the one above: a braked wheel reads the shares of the
    // body's other wheels, so they must be up to date first. It also comes before
    // applyPendingForces, so that the tyre and suspension forces count in this step.
    for (WheelCollider* w : wheels_) {
        if (w->enabled() && w->body_ != nullptr && w->body_->inWorld_) {
            w->simulate(dt);
        } else {
            w->setAirborne();
        }
    }
    for (Body* b : bodies_) {
        b->applyPendingForces(dt);
        b->syncTriggers();
    }
    for (Joint* j : joints_) {
        j->update();
        j->applyCappedDrives();
    }
    // With zero as the maximum of sub-steps, Bullet advances once by exactly dt instead of saving
    // up time for fixed steps.
    bullet_->world.stepSimulation(dt, 0);
    for (Body* b : bodies_) {
        b->applyDrag(dt);
        b->syncTriggers();
    }
    collectContacts();
}

// Finds the collider behind a Bullet object, trying colliders that stand alone before bodies. For
// a body the child index selects the collider; an index out of range, such as the -1 Bullet gives
// for a shape without children, falls back to the first one.
Collider* World::colliderOf(const void* object, int childIndex) const {
    const auto* o = static_cast<const btCollisionObject*>(object);
    if (Collider* c = standaloneColliderOf(o)) {
        return c;
    }
    if (Body* b = bodyOf(o)) {
        if (b->children_.empty()) {
            return nullptr;
        }
        if (childIndex < 0 || childIndex >= static_cast<int>(b->children_.size())) {
            childIndex = 0;
        }
        return b->children_[static_cast<std::size_t>(childIndex)];
    }
    return nullptr;
}

// Builds this step's touching pairs from scratch and reports the differences from the last step.
// Solid contacts are keyed by body and other collider, so a body resting on two floor colliders
// has two pairs. Trigger overlaps are keyed by trigger and owner, so a body with three colliders
// inside one trigger enters once.
void World::collectContacts() {
    collisions_.clear();
    triggerEvents_.clear();
    std::set<std::pair<const Body*, const Collider*>> touching;
    std::set<std::pair<const Collider*, const Body*>> touchingStatic;
    std::map<std::pair<const Collider*, const void*>, std::pair<Collider*, Body*>> overlaps;
    btCollisionDispatcher& dispatcher = bullet_->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* objectA = manifold->getBody0();
        const btCollisionObject* objectB = manifold->getBody1();
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet also keeps points that are still slightly apart, with a positive distance.
            // Penetrating points have a negative distance and pass.
            if (point.getDistance() > kTouchDistance) {
                continue;
            }
            Collider* a = colliderOf(objectA, point.m_index0);
            Collider* b = colliderOf(objectB, point.m_index1);
            if (a == nullptr || b == nullptr) {
                continue;
            }
            if (a->isTrigger() || b->isTrigger()) {
                // When both colliders are triggers, the first one takes the trigger role, and the
                // pair is recorded once.
                Collider* trigger = a->isTrigger() ? a : b;
                Collider* other = a->isTrigger() ? b : a;
                Body* otherBody = other->attachedBody();
                // A collider without a body stands for itself as owner.
                const void* owner = otherBody != nullptr ? static_cast<const void*>(otherBody)
                                                         : static_cast<const void*>(other);
                // emplace keeps the first entry, so the event names the collider that was met
                // first.
                overlaps.emplace(std::make_pair(trigger, owner), std::make_pair(other, otherBody));
                continue;
            }
            const Vector3 normalOnB = fromBt(point.m_normalWorldOnB);
            const Vector3 where =
                fromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            // Handles a collider that has no body and is touched by one that does, giving an event
            // with a null body. Two colliders without bodies give nothing.
            auto recordStatic = [&](Collider* self, Collider* other, const Vector3& normal) {
                Body* otherBody = other->attachedBody();
                if (otherBody == nullptr) {
                    return;
                }
                const auto key = std::make_pair(static_cast<const Collider*>(self),
                                                static_cast<const Body*>(otherBody));
                // The pair is inserted before the early return so that the set also holds
                // continuing contacts. Otherwise a lasting contact would be forgotten after one
                // step and reported as new again on the next.
                const bool isNew = touchingStatic.insert(key).second;
                if (touchingStatic_.count(key) != 0) {
                    return;
                }
                if (isNew) {
                    Collision c;
                    c.thisCollider = self;
                    c.collider = other;
                    c.otherBody = otherBody;
                    // The collider without a body counts as standing still, so the other body's
                    // velocity is already the relative one.
                    c.relativeVelocity = otherBody->preStepVelocity_;
                    collisions_.push_back(std::move(c));
                }
                // Later points of a new pair land in the same collision. The null body tells these
                // events apart from those made by record.
                for (Collision& c : collisions_) {
                    if (c.body == nullptr && c.thisCollider == self && c.otherBody == otherBody) {
                        c.contacts.push_back({where, normal, point.getDistance(), self, other});
                        break;
                    }
                }
            };
            auto record = [&](Collider* self, Collider* other, const Vector3& normal) {
                Body* body = self->attachedBody();
                if (body == nullptr) {
                    recordStatic(self, other, normal);
                    return;
                }
                const auto key = std::make_pair(static_cast<const Body*>(body),
                                                static_cast<const Collider*>(other));
                const bool isNew = touching.insert(key).second;
                if (touching_.count(key) != 0) {
                    return;  // already touching last step: no new event
                }
                if (isNew) {
                    Collision c;
                    c.body = body;
                    c.collider = other;
                    c.otherBody = other->attachedBody();
                    const Vector3 otherVelocity =
                        c.otherBody != nullptr ? c.otherBody->preStepVelocity_ : Vector3{};
                    // The other's velocity as seen from this body: falling at -5 along y onto a
                    // fixed floor gives 0 - (-5) = +5.
                    c.relativeVelocity = otherVelocity - body->preStepVelocity_;
                    collisions_.push_back(std::move(c));
                }
                for (Collision& c : collisions_) {
                    if (c.body == body && c.collider == other) {
                        c.contacts.push_back({where, normal, point.getDistance(), self, other});
                        break;
                    }
                }
            };
            // Each point is recorded from both sides. Bullet's normal points from B towards A, so
            // flipping it for the second call makes the normal point towards self in both.
            record(a, b, normalOnB);
            record(b, a, -normalOnB);
        }
    }
    touching_ = std::move(touching);
    touchingStatic_ = std::move(touchingStatic);

    for (const auto& [key, value] : overlaps) {
        if (overlaps_.count(key) == 0) {
            triggerEvents_.push_back({TriggerEvent::Kind::Enter, const_cast<Collider*>(key.first),
                                      value.first, value.second});
        }
    }
    // An Exit is built from the pointers stored in an earlier step, which is why the forget
    // functions must clear overlaps_ before an object dies.
    for (const auto& [key, value] : overlaps_) {
        if (overlaps.count(key) == 0) {
            triggerEvents_.push_back({TriggerEvent::Kind::Exit, const_cast<Collider*>(key.first),
                                      value.first, value.second});
        }
    }
    overlaps_ = std::move(overlaps);
}

// Drops the body from pairs and from events not yet read. The pairs are compared by address, so a
// stale one could make a new body at the same address look as if it were already touching.
// Overlaps removed here raise no Exit.
void World::forgetBody(Body& body) {
    std::erase_if(touching_, [&](const auto& key) { return key.first == &body; });
    std::erase_if(touchingStatic_, [&](const auto& key) { return key.second == &body; });
    std::erase_if(overlaps_, [&](const auto& entry) {
        return entry.first.second == &body || entry.second.second == &body;
    });
    std::erase_if(collisions_,
                  [&](const Collision& c) { return c.body == &body || c.otherBody == &body; });
    std::erase_if(triggerEvents_, [&](const TriggerEvent& e) { return e.otherBody == &body; });
}

void World::forgetCollider(Collider& collider) {
    std::erase_if(touching_, [&](const auto& key) { return key.second == &collider; });
    std::erase_if(touchingStatic_, [&](const auto& key) { return key.first == &collider; });
    // A body that loses the collider its overlap was reported with stays inside the trigger
    // through its other colliders: the pair keeps going, named by one of those.
    for (auto& [key, value] : overlaps_) {
        if (value.first == &collider && value.second != nullptr) {
            value.first = nullptr;
            for (Collider* c : value.second->colliders()) {
                if (c != &collider && c->enabled() && !c->isTrigger()) {
                    value.first = c;
                    break;
                }
            }
        }
    }
    // Runs after the renaming above, where a null collider means the body had no other enabled
    // solid collider to stand in. Entries where the collider is the trigger, or is its own owner,
    // go too.
    std::erase_if(overlaps_, [&](const auto& entry) {
        return entry.first.first == &collider || entry.first.second == &collider ||
               entry.second.first == nullptr || entry.second.first == &collider;
    });
    std::erase_if(collisions_, [&](const Collision& c) {
        return c.collider == &collider || c.thisCollider == &collider;
    });
    // A remaining collision can still hold points made by this collider, for instance as one of
    // several on the same body. Removing them may leave it with no contacts.
    for (Collision& c : collisions_) {
        std::erase_if(c.contacts, [&](const ContactPoint& p) {
            return p.thisCollider == &collider || p.otherCollider == &collider;
        });
    }
    std::erase_if(triggerEvents_, [&](const TriggerEvent& e) {
        return e.trigger == &collider || e.other == &collider;
    });
}

void World::forgetWheel(WheelCollider& wheel) {
    std::erase(wheels_, &wheel);
}

}  // namespace engine::physics
