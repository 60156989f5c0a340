/*
 * Puts the run-time behaviour behind GameObject's declarations: teardown, adding components,
 * bounds-checked access and messages by name. Activation and attachment are handed to the World,
 * while type lookup and method calls go through the ComponentRegistry. A message passes the
 * main-thread check, stops at an inactive or template object, and then reaches the components one
 * by one through Engine::isolated.
 */
#include "engine/core/game_object.h"

#include "engine/base/error.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {}

// Members are destroyed in reverse order of declaration, which would take components_ before
// children_. Clearing by hand makes the subtree go first, while this object's own components still
// exist.
GameObject::~GameObject() {
    // Children and components go first, so nothing outlives the object it points into.
    children_.clear();
    components_.clear();
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        engine_->log().error("Layer " + std::to_string(layer) + " of '" + name_ +
                             "' is outside 0..31.");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    engine_->world().setActive(*this, active);
}

// The flag has meaning on roots alone, so a child's own kept_ is never consulted unless it is
// itself the root.
bool GameObject::keptAcrossLoads() const {
    const GameObject* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    return root->kept_;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = engine_->registry().find(typeName);
    // A registered type may lack a create function; catching that here gives callers by name a
    // logged nullptr instead of the EngineError thrown by addComponentOfType.
    if (!type || !type->create) {
        engine_->log().error("Unknown component type \"" + std::string(typeName) + "\" added to '" +
                             name_ + "'.");
        return nullptr;
    }
    return &addComponentOfType(*type);
}

Component& GameObject::addComponentOfType(const ComponentType& type) {
    if (!type.create) {
        throw EngineError("Component type " + type.name + " cannot be created.");
    }
    std::unique_ptr<Component> component = type.create();
    // Set before attach, because Awake and OnEnable may run inside it and registry lookups on the
    // component go through its type.
    component->type_ = &type;
    return engine_->world().attach(*this, std::move(component));
}

Component& GameObject::componentAt(int index) const {
    // Negative values must be refused before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= componentCount()) {
        throw IndexOutOfRangeError(index, components_.size());
    }
    return *components_[static_cast<std::size_t>(index)];
}

GameObject& GameObject::childAt(int index) const {
    if (index < 0 || index >= childCount()) {
        throw IndexOutOfRangeError(index, children_.size());
    }
    return *children_[static_cast<std::size_t>(index)];
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

namespace {

// Delivers to each component of one object that has the method; true when any had it.
bool deliver(GameObject& object, std::string_view method, const MethodArg& arg) {
    Engine& engine = object.engine();
    const ComponentRegistry& registry = engine.registry();
    bool received = false;
    const int count = object.componentCount();  // components added by a receiver wait
    for (int i = 0; i < count; ++i) {
        Component& component = object.componentAt(i);
        if (component.destroyed() || !registry.hasMethod(component, method)) {
            continue;
        }
        // Counted before the call, so a receiver that throws or refuses the argument does not also
        // cause a "no receiver" error.
        received = true;
        engine.isolated(method, &component, [&] { registry.invoke(component, method, arg); });
    }
    return received;
}

}  // namespace

void GameObject::SendMessage(std::string_view method, const MethodArg& arg,
                             MessageOptions options) {
    engine_->checkMainThread("SendMessage");
    if (!activeInHierarchy_ || isTemplate_) {
        return;
    }
    // deliver stands first so that it runs whatever the options are.
    if (!deliver(*this, method, arg) && options == MessageOptions::RequireReceiver) {
        engine_->log().error("SendMessage " + std::string(method) + " has no receiver on '" +
                             name_ + "'.");
    }
}

void GameObject::BroadcastMessage(std::string_view method, const MethodArg& arg,
                                  MessageOptions options) {
    engine_->checkMainThread("BroadcastMessage");
    if (!activeInHierarchy_ || isTemplate_) {
        return;
    }
    // Receivers may destroy or move objects, so the subtree is captured as handles before any
    // call; a target destroyed meanwhile reads null and is skipped.
    std::vector<Handle<GameObject>> targets;
    visitPreOrder(false, [&](const GameObject& o) {
        targets.push_back(handleOf(const_cast<GameObject&>(o)));
        return true;
    });
    bool received = false;
    for (const auto& target : targets) {
        GameObject* o = target.get();
        if (o && o->activeInHierarchy()) {
            // deliver must stay left of ||, or delivery would stop after the first object with a
            // receiver.
            received = deliver(*o, method, arg) || received;
        }
    }
    if (!received && options == MessageOptions::RequireReceiver) {
        engine_->log().error("BroadcastMessage " + std::string(method) + " has no receiver on '" +
                             name_ + "'.");
    }
}

}  // namespace engine
