#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/base/error.h"

namespace engine {

class GameObject;
class Component;
class World;

namespace detail {

// Shared between an engine-owned object and every handle to it; the engine clears `alive` when
// the object is destroyed (directly or by a scene load), so handles read dead, never dangling.
struct Liveness {
    bool alive = true;
};

// Readable type name for handle errors ("GameObject", "CarController").
std::string readableTypeName(const std::type_info& type);

}  // namespace detail

// Base of everything the engine owns and game code refers to through handles.
class Tracked {
  public:
    Tracked() : liveness_(std::make_shared<detail::Liveness>()) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { liveness_->alive = false; }

    const std::shared_ptr<detail::Liveness>& liveness() const { return liveness_; }
    bool alive() const { return liveness_->alive; }

  private:
    friend class World;
    // The world calls this when the object's destruction runs.
    void markDead() { liveness_->alive = false; }

    std::shared_ptr<detail::Liveness> liveness_;
};

// A weak, checked handle to an engine-owned object or component. It is empty (never set),
// live, or dead (its target was destroyed). Empty and dead handles test false and compare equal
// to nullptr; using one throws NullReferenceError (empty) or MissingReferenceError (dead).
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(std::shared_ptr<detail::Liveness> liveness, T* target)
        : liveness_(std::move(liveness)), target_(target) {
        if (!target_) {
            liveness_.reset();
        }
    }
    // Upcast: a Handle<Derived> converts to a Handle<Base>.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : liveness_(other.livenessBlock()), target_(other.rawTarget()) {}

    explicit operator bool() const { return get() != nullptr; }
    T* get() const { return (liveness_ && liveness_->alive) ? target_ : nullptr; }
    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }

    bool isEmpty() const { return !liveness_; }
    bool isDead() const { return liveness_ && !liveness_->alive; }
    void reset() {
        liveness_.reset();
        target_ = nullptr;
    }

    friend bool operator==(const Handle& h, std::nullptr_t) { return h.get() == nullptr; }
    // Two handles are equal when they point at the same live target, or both read as null.
    template <class U>
    friend bool operator==(const Handle& a, const Handle<U>& b) {
        return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
    }

    // For the engine: the target pointer even when dead (never dereference it then).
    T* rawTarget() const { return target_; }
    const std::shared_ptr<detail::Liveness>& livenessBlock() const { return liveness_; }

  private:
    T& checked() const {
        if (!liveness_) {
            throw NullReferenceError(detail::readableTypeName(typeid(T)));
        }
        if (!liveness_->alive) {
            throw MissingReferenceError(detail::readableTypeName(typeid(T)));
        }
        return *target_;
    }

    std::shared_ptr<detail::Liveness> liveness_;
    T* target_ = nullptr;
};

// A handle to a live object, component or transform.
template <class T>
Handle<T> handleOf(T& target) {
    return Handle<T>(target.liveness(), &target);
}

// Checked downcast: empty when the target is not a T (or the handle is empty or dead).
template <class T, class U>
Handle<T> handleCast(const Handle<U>& handle) {
    U* target = handle.get();
    if (!target) {
        return {};
    }
    T* cast = dynamic_cast<T*>(target);
    return cast ? Handle<T>(handle.livenessBlock(), cast) : Handle<T>();
}

}  // namespace engine
