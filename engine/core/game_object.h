#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/method_arg.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;
class World;

enum class MessageOptions { RequireReceiver, DontRequireReceiver };

// An object in a scene (or in a template): a name, a tag, a layer, an active flag, a transform
// and ordered components. The engine owns it; game code holds Handle<GameObject>.
// Queries return handles, which read as null when nothing matched, so using the result of a
// failed query throws NullReferenceError.
class GameObject : public Tracked {
  public:
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    // 0..31; other values are refused with an error.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs, inside the call, Awake (first time) and OnEnable of every component that becomes
    // active in hierarchy, or OnDisable of every one that stops being (and stops the routines
    // hosted on those objects).
    void SetActive(bool active);

    // Part of a template loaded from resources: never in queries, never gets callbacks.
    bool isTemplate() const { return isTemplate_; }
    // True from a destroy call until the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    // The scene-load survival flag of this object's root.
    bool keptAcrossLoads() const;

    // Adds a component; if the object is active in hierarchy its Awake and OnEnable run inside
    // the call. Start comes later, never inside this call.
    template <class T>
    T& AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
        return static_cast<T&>(addComponentOfType(typeForAdd<T>()));
    }
    // By registered type name; nullptr (logged) when the name is unknown.
    Component* AddComponent(std::string_view typeName);

    int componentCount() const { return static_cast<int>(components_.size()); }
    Component& componentAt(int index) const;

    // On this object: the first / every component that is a T (subclasses match), in
    // attachment order.
    template <class T>
    Handle<T> component() const {
        for (const auto& c : components_) {
            if (T* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) {
                return handleOf(*t);
            }
        }
        return {};
    }
    template <class T>
    std::vector<Handle<T>> components() const {
        std::vector<Handle<T>> out;
        collectComponents<T>(out);
        return out;
    }
    // This object first, then its descendants in pre-order; inactive subtrees are skipped
    // unless includeInactive.
    template <class T>
    Handle<T> componentInChildren(bool includeInactive = false) const {
        Handle<T> found;
        visitPreOrder(includeInactive, [&](const GameObject& o) {
            found = o.component<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<Handle<T>> componentsInChildren(bool includeInactive = false) const {
        std::vector<Handle<T>> out;
        visitPreOrder(includeInactive, [&](const GameObject& o) {
            o.collectComponents<T>(out);
            return true;
        });
        return out;
    }
    // This object, then its ancestors; inactive objects are skipped unless includeInactive.
    template <class T>
    Handle<T> componentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (includeInactive || o->activeInHierarchy_ || o->isTemplate_) {
                if (auto found = o->component<T>()) {
                    return found;
                }
            }
        }
        return {};
    }
    template <class T>
    std::vector<Handle<T>> componentsInParent(bool includeInactive = false) const {
        std::vector<Handle<T>> out;
        for (const GameObject* o = this; o; o = o->parent_) {
            if (includeInactive || o->activeInHierarchy_ || o->isTemplate_) {
                o->collectComponents<T>(out);
            }
        }
        return out;
    }

    // Calls the named registered method on every component of this object that has it,
    // disabled ones included. Nothing happens on an inactive object. With RequireReceiver, no
    // receiver at all logs an error. Each call is isolated: an exception is logged and the
    // next component still gets the message.
    void SendMessage(std::string_view method, const MethodArg& arg = {},
                     MessageOptions options = MessageOptions::RequireReceiver);
    // The same on this object and its active descendants, in pre-order.
    void BroadcastMessage(std::string_view method, const MethodArg& arg = {},
                          MessageOptions options = MessageOptions::RequireReceiver);

    // Hierarchy access without going through the transform.
    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject& childAt(int index) const;
    // Path of names from the root, "Canvas/Garage/DriveButton".
    std::string path() const;

    // Calls visit(object) on this object and its descendants in pre-order; visit returns false
    // to stop. Inactive subtrees are skipped unless includeInactive.
    template <class F>
    bool visitPreOrder(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) {
            return true;
        }
        if (!visit(*this)) {
            return false;
        }
        for (const auto& child : children_) {
            if (!child->visitPreOrder(includeInactive, visit)) {
                return false;
            }
        }
        return true;
    }

    std::int64_t creationOrder() const { return creationOrder_; }

  private:
    friend class World;
    friend class Transform;
    friend class ContentLoader;

    GameObject(Engine& engine, std::string name);

    template <class T>
    void collectComponents(std::vector<Handle<T>>& out) const {
        for (const auto& c : components_) {
            if (T* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) {
                out.push_back(handleOf(*t));
            }
        }
    }
    template <class T>
    const ComponentType& typeForAdd() const;
    Component& addComponentOfType(const ComponentType& type);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool destroyPending_ = false;
    bool kept_ = false;  // roots only
    std::int64_t creationOrder_ = 0;
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/registry.h"

namespace engine {

template <class T>
const ComponentType& GameObject::typeForAdd() const {
    return registryOf(*engine_).template typeFor<T>();
}

}  // namespace engine
