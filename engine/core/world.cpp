/*
 * Owns the scene's object trees and drives component callbacks through activation, frame passes
 * and destruction. Activation gathers the objects whose hierarchy state changes, sorts their
 * components and runs Awake and OnEnable, which also enters them in the pass lists and the start
 * queue. The update passes call only components that are live and have been through startPass.
 * Destroy requests wait in pending lists until flushDestroys, which runs the final callbacks,
 * moves the owners to a graveyard and frees them after purging the raw pointers kept in the frame
 * lists.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/delayed_calls.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {

namespace {

// Takes a flat snapshot of the subtree, parents before children, so callers can change flags or
// run callbacks without walking live child lists.
void collectPreOrder(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (int i = 0; i < object.childCount(); ++i) {
        collectPreOrder(object.childAt(i), out);
    }
}

}  // namespace

World::World(Engine& engine) : engine_(engine) {}

// Runs the full teardown, callbacks included, so the engine's log, routines and delayed calls must
// still be usable at this point.
World::~World() {
    destroyAll();
}

std::unique_ptr<GameObject> World::makeObject(std::string name) {
    std::unique_ptr<GameObject> object(new GameObject(engine_, std::move(name)));
    object->creationOrder_ = nextCreationOrder();
    return object;
}

// Leaves activeInHierarchy_ alone, so activateBuilt has to follow before the components get any
// callback. The returned reference is to the object, not to its slot in roots_, and stays valid
// when the vector grows.
GameObject& World::adoptRoot(std::unique_ptr<GameObject> root) {
    root->parent_ = nullptr;
    roots_.push_back(std::move(root));
    return *roots_.back();
}

// Leaves activeSelf_ as it was built: cloneDetached copies that flag, so an object switched off in
// the template is also off in its copies.
void World::markTemplate(GameObject& root) {
    std::vector<GameObject*> all;
    collectPreOrder(root, all);
    for (GameObject* o : all) {
        o->isTemplate_ = true;
        o->activeInHierarchy_ = false;
    }
}

void World::numberTree(GameObject& root) {
    std::vector<GameObject*> all;
    collectPreOrder(root, all);
    for (GameObject* o : all) {
        o->creationOrder_ = nextCreationOrder();
    }
}

// Lower priority runs first, then the older object, then the earlier slot on the same object.
// Written as (priority, object order, index), the entries (0,7,1), (-5,9,0), (0,7,0) sort to
// (-5,9,0), (0,7,0), (0,7,1).
void World::sortByExecutionOrder(std::vector<Component*>& components) {
    std::stable_sort(components.begin(), components.end(),
                     [](const Component* a, const Component* b) {
                         if (a->type().priority != b->type().priority) {
                             return a->type().priority < b->type().priority;
                         }
                         if (a->objectOrder_ != b->objectOrder_) {
                             return a->objectOrder_ < b->objectOrder_;
                         }
                         return a->indexOnObject_ < b->indexOnObject_;
                     });
}

// ---------------------------------------------------------------------------------------------
// Activation

void World::collectBecoming(GameObject& object, bool active, std::vector<GameObject*>& out) {
    // Going active stops at an object that is switched off itself, because everything below it
    // stays inactive too. Callers must have written activeSelf_ before this walk.
    if (active) {
        if (!object.activeSelf_ || object.activeInHierarchy_) {
            return;
        }
    } else if (!object.activeInHierarchy_) {
        return;
    }
    out.push_back(&object);
    for (const auto& child : object.children_) {
        collectBecoming(*child, active, out);
    }
}

void World::changeActivity(GameObject& object, bool nowActive) {
    std::vector<GameObject*> objects;
    collectBecoming(object, nowActive, objects);
    std::vector<Component*> components;
    for (GameObject* o : objects) {
        // The whole subtree gets its new state before the first callback, so a callback sees the
        // final hierarchy and not a half-switched one.
        o->activeInHierarchy_ = nowActive;
        for (const auto& c : o->components_) {
            components.push_back(c.get());
        }
    }
    sortByExecutionOrder(components);
    if (nowActive) {
        runEnable(components);
        return;
    }
    for (Component* c : components) {
        // An earlier OnDisable may have switched the object back on or disabled this component
        // already, so both flags are read again just before the call.
        if (c->live_ && !c->object_->activeInHierarchy_) {
            disableComponent(*c);
        }
    }
    for (GameObject* o : objects) {
        if (!o->activeInHierarchy_) {
            engine_.routines().stopAllOnObject(*o);
        }
    }
}

// Works for roots under an inactive parent too: they are skipped and get their callbacks when that
// parent becomes active. If a parent and its child are both in the list and both inactive, the
// child is found through the parent's walk, because the parent's flag is not set until all the
// objects are collected.
void World::activateBuilt(std::vector<GameObject*> roots) {
    std::vector<GameObject*> objects;
    for (GameObject* root : roots) {
        const bool parentActive = root->parent_ ? root->parent_->activeInHierarchy_ : true;
        if (parentActive && !root->isTemplate_) {
            collectBecoming(*root, true, objects);
        }
    }
    std::vector<Component*> components;
    for (GameObject* o : objects) {
        o->activeInHierarchy_ = true;
        for (const auto& c : o->components_) {
            components.push_back(c.get());
        }
    }
    sortByExecutionOrder(components);
    runEnable(components);
}

void World::runEnable(const std::vector<Component*>& components) {
    // Each component gets its Awake (first time) immediately followed by its OnEnable. A callee
    // that deactivates objects further down the list holds their calls back until they are
    // active again.
    std::vector<Handle<Component>> handles;
    handles.reserve(components.size());
    for (Component* c : components) {
        handles.push_back(handleOf(*c));
    }
    for (const auto& h : handles) {
        Component* c = h.get();
        if (!c || c->destroyed_ || !c->object_->activeInHierarchy_) {
            continue;
        }
        if (!c->awoken_) {
            // Set before the call so that Awake is not run twice, and so that setEnabled called
            // from inside Awake acts at once instead of only storing the flag.
            c->awoken_ = true;
            engine_.isolated("Awake", c, [c] { c->Awake(); });
        }
        // Everything is checked again because Awake may have disabled the component, deactivated
        // its object or already enabled the component through setEnabled; the live_ test prevents
        // a second OnEnable in that last case.
        if (c->enabled_ && !c->live_ && !c->destroyed_ && c->object_->activeInHierarchy_) {
            enableComponent(*c);
        }
    }
}

// The state is complete before OnEnable runs, so an OnEnable that disables its own component finds
// live_ set and goes through disableComponent normally.
void World::enableComponent(Component& c) {
    c.live_ = true;
    addToPasses(c);
    if (!c.started_) {
        queueStart(c);
    }
    engine_.isolated("OnEnable", &c, [&c] { c.OnEnable(); });
}

// Only marks the lists as dirty. A pass may be walking one of them by index, and erasing here
// would shift the entries it has yet to visit; tidy removes the component before the next pass.
// The start queue is left alone too, since startPass skips components that are not live.
void World::disableComponent(Component& c) {
    c.live_ = false;
    if (c.listed_ & kUpdate) {
        update_.dirty = true;
    }
    if (c.listed_ & kLate) {
        late_.dirty = true;
    }
    if (c.listed_ & kFixed) {
        fixed_.dirty = true;
    }
    engine_.isolated("OnDisable", &c, [&c] { c.OnDisable(); });
}

void World::setActive(GameObject& object, bool active) {
    engine_.checkMainThread("SetActive");
    if (object.activeSelf_ == active) {
        return;
    }
    // Written before the template and parent checks: a template keeps the flag for its copies, and
    // an object under an inactive parent keeps it until the parent is activated.
    object.activeSelf_ = active;
    if (object.isTemplate_) {
        return;
    }
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    const bool nowActive = active && parentActive;
    if (nowActive != object.activeInHierarchy_) {
        changeActivity(object, nowActive);
    }
}

void World::setEnabled(Component& c, bool enabled) {
    engine_.checkMainThread("setEnabled");
    c.enabled_ = enabled;
    if (c.object_->isTemplate_ || !c.awoken_ || c.destroyed_) {
        return;  // an activation in progress picks the flag up
    }
    if (enabled && !c.live_ && c.object_->activeInHierarchy_) {
        enableComponent(c);
    } else if (!enabled && c.live_) {
        disableComponent(c);
    }
}

// The component's type must be set before this call, because attaching to an active object enables
// the component at once and that reads the type. On an inactive object or a template it is only
// stored, and its callbacks wait for activation.
Component& World::attach(GameObject& object, std::unique_ptr<Component> component) {
    engine_.checkMainThread("AddComponent");
    Component& c = *component;
    c.object_ = &object;
    c.objectOrder_ = object.creationOrder_;
    // The size before the push is the index of the new slot: with two components present, the new
    // one gets index 2.
    c.indexOnObject_ = static_cast<int>(object.components_.size());
    object.components_.push_back(std::move(component));
    if (!object.isTemplate_ && object.activeInHierarchy_) {
        runEnable({&c});
    }
    return c;
}

// Hands ownership to the caller and closes the gap, so the remaining siblings keep their order.
// parent_ is not changed here. Returns null when the object is in neither its parent's children
// nor the scene roots, as with a detached root.
std::unique_ptr<GameObject> World::takeOut(GameObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const auto& p) { return p.get() == &object; });
    if (it == siblings.end()) {
        return nullptr;
    }
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

// The parent must not lie within the object's own subtree, or that subtree would end up owning
// itself. Passing the current parent moves the object to the last place among its siblings.
void World::reparent(GameObject& object, GameObject* parent) {
    engine_.checkMainThread("setParent");
    if (object.isTemplate_ || (parent && parent->isTemplate_)) {
        engine_.log().error("Cannot move '" + object.name() + "' into or out of a template.");
        return;
    }
    std::unique_ptr<GameObject> owned = takeOut(object);
    if (!owned) {
        engine_.log().error("Cannot reparent '" + object.name() + "': it is not in the scene.");
        return;
    }
    object.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    // Callbacks run only if the effective state flips. Moving an active object between two active
    // parents runs none, while moving it under an inactive parent disables its components.
    const bool nowActive = object.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    if (nowActive != object.activeInHierarchy_) {
        changeActivity(object, nowActive);
    }
}

// ---------------------------------------------------------------------------------------------
// Instantiate

namespace {

// Looks up the copy of a source object or component while references are remapped. Null means that
// the source is outside the copied tree or, for a component, that it was skipped during the copy.
class TreeCloneMap : public CloneMap {
  public:
    explicit TreeCloneMap(const ComponentRegistry& registry) : registry_(registry) {}
    GameObject* mapObject(const GameObject* source) const override {
        const auto it = objects.find(source);
        return it == objects.end() ? nullptr : it->second;
    }
    Component* mapComponent(const Component* source) const override {
        const auto it = components.find(source);
        return it == components.end() ? nullptr : it->second;
    }
    const ComponentRegistry& registry() const override { return registry_; }

    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    // Keeps the pairs in copy order, which gives the remap step a fixed order that the unordered
    // maps do not.
    std::vector<std::pair<const Component*, Component*>> pairs;

  private:
    const ComponentRegistry& registry_;
};

}  // namespace

// Works in two steps. The first builds the whole tree and copies field values; the second remaps
// references. They cannot be merged, because a field may refer to an object later in the tree
// whose copy does not exist yet.
std::unique_ptr<GameObject> World::cloneDetached(const GameObject& source) {
    engine_.checkMainThread("instantiate");
    const ComponentRegistry& registry = engine_.registry();
    TreeCloneMap map(registry);
    // The lambda receives itself as a parameter in order to recurse. Each object is made before
    // its children, so creation order follows pre-order and breaks execution order ties the same
    // way.
    auto copyTree = [&](auto& self, const GameObject& src) -> std::unique_ptr<GameObject> {
        std::unique_ptr<GameObject> dst = makeObject(src.name_);
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        dst->transform_.setLocalPosition(src.transform_.localPosition());
        dst->transform_.setLocalRotation(src.transform_.localRotation());
        dst->transform_.setLocalScale(src.transform_.localScale());
        map.objects[&src] = dst.get();
        for (const auto& c : src.components_) {
            if (c->destroyed_) {
                continue;
            }
            const ComponentType& type = *c->type_;
            if (!type.create) {
                engine_.log().error("Component type " + type.name + " on '" + src.name_ +
                                    "' cannot be copied.");
                continue;
            }
            std::unique_ptr<Component> copy = type.create();
            copy->type_ = &type;
            copy->enabled_ = c->enabled_;
            for (const FieldInfo* field : registry.fieldsOf(type)) {
                if (!field->copy) {
                    continue;  // run-time state
                }
                field->copy(static_cast<Component*>(copy.get()),
                            static_cast<const Component*>(c.get()));
            }
            Component& attached = attach(*dst, std::move(copy));
            map.components[c.get()] = &attached;
            map.pairs.emplace_back(c.get(), &attached);
        }
        for (const auto& child : src.children_) {
            std::unique_ptr<GameObject> childCopy = self(self, *child);
            childCopy->parent_ = dst.get();
            dst->children_.push_back(std::move(childCopy));
        }
        return dst;
    };
    std::unique_ptr<GameObject> root = copyTree(copyTree, source);
    for (const auto& [src, dst] : map.pairs) {
        for (const FieldInfo* field : registry.fieldsOf(src->type())) {
            if (field->remap) {
                field->remap(static_cast<Component*>(dst), map);
            }
        }
    }
    return root;
}

GameObject& World::clone(const GameObject& source, GameObject* parent) {
    std::unique_ptr<GameObject> root = cloneDetached(source);
    GameObject& copy = *root;
    // A template parent is treated like no parent: the copy becomes a scene root, so live objects
    // do not end up inside a template.
    if (parent && !parent->isTemplate_) {
        root->parent_ = parent;
        parent->children_.push_back(std::move(root));
    } else {
        adoptRoot(std::move(root));
    }
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::markDestroyPending(GameObject& object) {
    std::vector<GameObject*> all;
    collectPreOrder(object, all);
    for (GameObject* o : all) {
        o->destroyPending_ = true;
        for (const auto& c : o->components_) {
            c->destroyPending_ = true;
        }
    }
}

void World::destroy(GameObject& object, float delaySeconds) {
    engine_.checkMainThread("destroy");
    if (object.isTemplate_) {
        engine_.log().error("Templates cannot be destroyed ('" + object.name() + "').");
        return;
    }
    if (delaySeconds > 0.0f) {
        // No pending flag is set, so the object runs normally until the delay is over. At time 10
        // with a delay of 2.5 it is due at 12.5 and goes in the first flush at or after that time.
        timed_.push_back({handleOf(object), {}, engine_.time().time() + delaySeconds});
        return;
    }
    if (object.destroyPending_) {
        return;
    }
    markDestroyPending(object);
    pendingObjects_.push_back(handleOf(object));
}

void World::destroy(Component& component, float delaySeconds) {
    engine_.checkMainThread("destroy");
    if (component.object_->isTemplate_) {
        engine_.log().error("Templates cannot be changed ('" + component.object_->name() + "').");
        return;
    }
    if (delaySeconds > 0.0f) {
        timed_.push_back({{}, handleOf(component), engine_.time().time() + delaySeconds});
        return;
    }
    if (component.destroyPending_) {
        return;
    }
    component.destroyPending_ = true;
    pendingComponents_.push_back(handleOf(component));
}

void World::keep(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) {
        root = root->parent_;
    }
    if (root != &object) {
        engine_.log().warning("Only root objects are kept across loads: keeping the root '" +
                              root->name() + "' of '" + object.name() + "'.");
    }
    root->kept_ = true;
}

// OnDestroy is called only if Awake was. Handles die after OnDestroy, so the component can still
// be reached through them during its own callback.
void World::destroyNow(Component& c) {
    if (!c.alive()) {
        return;
    }
    if (c.live_) {
        disableComponent(c);
    }
    engine_.routines().stopAllOnHost(c);
    engine_.delayedCalls().cancelAll(c);
    c.destroyed_ = true;
    if (c.awoken_) {
        engine_.isolated("OnDestroy", &c, [&c] { c.OnDestroy(); });
    }
    c.markDead();
    GameObject& object = *c.object_;
    auto it = std::find_if(object.components_.begin(), object.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != object.components_.end()) {
        // Moved to the graveyard rather than deleted, because pass lists and the start queue may
        // still hold raw pointers to it.
        deadComponents_.push_back(std::move(*it));
        object.components_.erase(it);
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            // The index is the last sort key, so it must match the slot again: after removing slot
            // 1 of three, the former slot 2 becomes 1.
            object.components_[i]->indexOnObject_ = static_cast<int>(i);
        }
    }
}

// Runs in phases over the whole subtree, so that no OnDestroy runs until the OnDisable phase is
// complete, and handles into the tree die only after the last OnDestroy. Callbacks go in pre-order
// here, not in execution order.
void World::destroyNow(GameObject& object) {
    if (!object.alive()) {
        return;
    }
    std::vector<GameObject*> all;
    collectPreOrder(object, all);
    std::vector<Handle<Component>> components;
    for (GameObject* o : all) {
        o->destroyPending_ = true;
        for (const auto& c : o->components_) {
            c->destroyPending_ = true;
            components.push_back(handleOf(*c));
        }
    }
    // Disables first, then destroys, then the handles die.
    for (const auto& h : components) {
        if (Component* c = h.get(); c && c->live_) {
            disableComponent(*c);
        }
    }
    for (GameObject* o : all) {
        o->activeInHierarchy_ = false;
        engine_.routines().stopAllOnObject(*o);
    }
    for (const auto& h : components) {
        Component* c = h.get();
        if (!c || c->destroyed_) {
            continue;
        }
        engine_.routines().stopAllOnHost(*c);
        engine_.delayedCalls().cancelAll(*c);
        c->destroyed_ = true;
        if (c->awoken_) {
            engine_.isolated("OnDestroy", c, [c] { c->OnDestroy(); });
        }
    }
    for (const auto& h : components) {
        if (Component* c = h.get()) {
            c->destroyed_ = true;
            c->markDead();
        }
    }
    for (GameObject* o : all) {
        o->markDead();
    }
    if (std::unique_ptr<GameObject> owned = takeOut(object)) {
        deadObjects_.push_back(std::move(owned));
    }
}

// The purge has to come before the clears, because isDead reads the components that are about to
// be freed.
void World::freeGraveyard() {
    if (deadObjects_.empty() && deadComponents_.empty()) {
        return;
    }
    // Frame lists must not keep pointers to what is freed now.
    auto isDead = [](const Component* c) { return !c->alive(); };
    for (PassList* list : {&update_, &late_, &fixed_}) {
        list->items.erase(std::remove_if(list->items.begin(), list->items.end(), isDead),
                          list->items.end());
    }
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), isDead),
                      startQueue_.end());
    deadObjects_.clear();
    deadComponents_.clear();
}

void World::flushDestroys() {
    if (!timed_.empty()) {
        const double now = engine_.time().time();
        std::vector<Timed> due;
        // Entries not yet due stay in front and the due ones move to the back, both in request
        // order. An entry due exactly now counts as due.
        auto split = std::stable_partition(timed_.begin(), timed_.end(),
                                           [&](const Timed& t) { return t.due > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(timed_.end()));
        timed_.erase(split, timed_.end());
        for (const Timed& t : due) {
            // An entry has one of its two handles set, depending on which destroy overload made
            // it. If the target has died in the meantime, neither resolves and the entry is
            // dropped.
            if (GameObject* o = t.object.get()) {
                destroy(*o, 0.0f);
            } else if (Component* c = t.component.get()) {
                destroy(*c, 0.0f);
            }
        }
    }
    // OnDisable / OnDestroy may destroy more; those go in the same flush. The bound stops a
    // callback that keeps creating and destroying from hanging the frame.
    std::vector<Handle<GameObject>> objects;
    std::vector<Handle<Component>> components;
    for (int round = 0; round < 64 && (!pendingObjects_.empty() || !pendingComponents_.empty());
         ++round) {
        // Swapping empties the pending lists, so requests made by callbacks collect there for the
        // next round. If OnDestroy of A destroys B, A goes in round 0 and B in round 1. Requests
        // left after 64 rounds stay pending for the next flush.
        objects.swap(pendingObjects_);
        components.swap(pendingComponents_);
        for (const auto& h : objects) {
            if (GameObject* o = h.get()) {
                destroyNow(*o);
            }
        }
        for (const auto& h : components) {
            if (Component* c = h.get()) {
                destroyNow(*c);
            }
        }
        objects.clear();
        components.clear();
    }
    freeGraveyard();
}

void World::destroyUnkept() {
    // The roots are first collected as handles, because destroyNow erases from roots_ and would
    // break a loop over it.
    std::vector<Handle<GameObject>> doomed;
    for (const auto& root : roots_) {
        if (!root->kept_) {
            doomed.push_back(handleOf(*root));
        }
    }
    for (const auto& h : doomed) {
        if (GameObject* o = h.get()) {
            destroyNow(*o);
        }
    }
    flushDestroys();
}

void World::destroyAll() {
    timed_.clear();
    // Repeats because OnDisable or OnDestroy may create new roots. Whatever outlasts 64 rounds is
    // released by the final clear of roots_ without those callbacks.
    for (int round = 0; round < 64 && !roots_.empty(); ++round) {
        std::vector<Handle<GameObject>> doomed;
        for (const auto& root : roots_) {
            doomed.push_back(handleOf(*root));
        }
        for (const auto& h : doomed) {
            if (GameObject* o = h.get()) {
                destroyNow(*o);
            }
        }
        flushDestroys();
    }
    pendingObjects_.clear();
    pendingComponents_.clear();
    freeGraveyard();
    roots_.clear();
    startQueue_.clear();
}

// ---------------------------------------------------------------------------------------------
// Passes

void World::addToPasses(Component& c) {
    const ComponentType& type = c.type();
    auto add = [&](PassList& list, Pass pass, bool has) {
        // The bit in listed_ prevents duplicates. A component disabled and enabled again before
        // the next tidy is still in the list, and a second entry would make it update twice per
        // pass.
        if (has && !(c.listed_ & pass)) {
            c.listed_ |= pass;
            list.items.push_back(&c);
            list.dirty = true;
        }
    };
    add(update_, kUpdate, type.hasUpdate);
    add(late_, kLate, type.hasLateUpdate);
    add(fixed_, kFixed, type.hasFixedUpdate);
}

void World::tidy(PassList& list, Pass pass) {
    if (!list.dirty) {
        return;
    }
    auto gone = std::remove_if(list.items.begin(), list.items.end(), [pass](Component* c) {
        if (c->live_ && !c->destroyed_) {
            return false;
        }
        // Clearing the bit lets a later enable list the component again. For kLate, which is 2, a
        // value of 7 becomes 5, so the other two memberships remain.
        c->listed_ &= static_cast<std::uint8_t>(~pass);
        return true;
    });
    list.items.erase(gone, list.items.end());
    sortByExecutionOrder(list.items);
    list.dirty = false;
}

template <class F>
void World::runPass(PassList& list, Pass pass, const char* callback, F&& call) {
    tidy(list, pass);
    // Components enabled during the pass are appended and wait for the next one.
    const std::size_t count = list.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        if (!c->live_ || !c->started_ || c->destroyPending_) {
            continue;
        }
        try {
            // An exception is reported for the one component, and the rest of the pass still runs.
            call(*c);
        } catch (...) {
            engine_.reportCallbackException(callback, c, std::current_exception());
        }
    }
}

void World::queueStart(Component& c) {
    if (!c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void World::startPass() {
    if (startQueue_.empty()) {
        return;
    }
    // Components enabled by a Start callback go into the emptied queue and start in the next
    // startPass, not in this loop.
    startWork_.swap(startQueue_);
    sortByExecutionOrder(startWork_);
    for (Component* c : startWork_) {
        // Cleared for the whole batch before any Start runs, so a component that is disabled and
        // enabled again by another's Start can queue once more. If it then still starts in this
        // batch, the started_ test skips the extra entry next time.
        c->startQueued_ = false;
    }
    for (Component* c : startWork_) {
        // Destroyed before its start: never starts. Hidden again: queued on its next enable.
        if (c->started_ || c->destroyPending_ || c->destroyed_ || !c->live_) {
            continue;
        }
        c->started_ = true;
        engine_.isolated("Start", c, [c] { c->Start(); });
    }
    startWork_.clear();
}

void World::fixedUpdatePass() {
    runPass(fixed_, kFixed, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}

void World::updatePass() {
    runPass(update_, kUpdate, "Update", [](Component& c) { c.Update(); });
}

void World::lateUpdatePass() {
    runPass(late_, kLate, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

namespace {

// Every component of an active object, in execution order; handles, because a callee may
// destroy or deactivate what comes after it.
template <class Sort, class F>
void forActiveComponents(World& world, Engine& engine, const char* callback, Sort&& sort,
                         F&& call) {
    std::vector<Component*> found;
    world.visitScene(false, [&](const GameObject& o) {
        for (int i = 0; i < o.componentCount(); ++i) {
            found.push_back(&o.componentAt(i));
        }
        return true;
    });
    sort(found);
    std::vector<Handle<Component>> targets;
    targets.reserve(found.size());
    for (Component* c : found) {
        targets.push_back(handleOf(*c));
    }
    for (const auto& h : targets) {
        Component* c = h.get();
        if (c && !c->destroyed() && c->gameObject().activeInHierarchy()) {
            engine.isolated(callback, c, [&] { call(*c); });
        }
    }
}

}  // namespace

void World::pausePass(bool paused) {
    forActiveComponents(*this, engine_, "OnApplicationPause", sortByExecutionOrder,
                        [paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::quitPass() {
    forActiveComponents(*this, engine_, "OnApplicationQuit", sortByExecutionOrder,
                        [](Component& c) { c.OnApplicationQuit(); });
}

std::size_t World::liveComponentCount() const {
    std::size_t count = 0;
    // Inactive objects are visited too, because during a deactivation an object is flagged
    // inactive before its components stop being live.
    visitScene(true, [&](const GameObject& o) {
        for (int i = 0; i < o.componentCount(); ++i) {
            count += o.componentAt(i).live_ ? 1 : 0;
        }
        return true;
    });
    return count;
}

}  // namespace engine
