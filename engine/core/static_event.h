#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Component;

// Identifies one subscription made without an owner.
struct StaticEventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(StaticEventToken, StaticEventToken) = default;
};

namespace detail {
// Logs a listener's exception through the running engine, naming the owner when there is one.
void reportStaticEventException(const Component* owner, std::string_view key,
                                std::exception_ptr error);
}  // namespace detail

// A process-wide multicast event, such as a class's static "car destroyed" notification.
// Listeners subscribe with a token or as an (owner component, key) pair; a raise calls a snapshot
// of the listeners in subscription order, skips those whose owner is dead and isolates each
// listener's exceptions. Subscribing and unsubscribing are safe from any thread; raise on the
// main thread.
template <typename... Args>
class StaticEvent {
  public:
    using Callback = std::function<void(Args...)>;

    StaticEventToken subscribe(Callback callback) {
        std::lock_guard lock(mutex_);
        const std::uint64_t id = nextId_++;
        append(Listener{id, {}, nullptr, {}, std::move(callback)});
        return StaticEventToken{id};
    }

    // Like a delegate "+=": the same pair may subscribe more than once.
    void subscribe(Component& owner, std::string_view key, Callback callback) {
        Handle<Component> ownerHandle = handleOf(owner);
        std::lock_guard lock(mutex_);
        append(Listener{nextId_++, std::move(ownerHandle), &owner, std::string(key),
                        std::move(callback)});
    }

    bool unsubscribe(StaticEventToken token) {
        std::lock_guard lock(mutex_);
        return removeLast(
            [&](const Listener& l) { return l.owner == nullptr && l.id == token.id; });
    }

    // Like a delegate "-=": removes the latest subscription of the pair. Works for a dead owner.
    bool unsubscribe(const Component& owner, std::string_view key) {
        std::lock_guard lock(mutex_);
        return removeLast([&](const Listener& l) { return l.owner == &owner && l.key == key; });
    }

    void raise(Args... args) const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = listeners_;
        }
        if (!snapshot) {
            return;
        }
        for (const auto& listener : *snapshot) {
            if (listener->owner != nullptr && listener->ownerHandle.get() == nullptr) {
                continue;
            }
            try {
                listener->callback(args...);
            } catch (...) {
                detail::reportStaticEventException(listener->owner, listener->key,
                                                   std::current_exception());
            }
        }
    }

    std::size_t listenerCount() const {
        std::lock_guard lock(mutex_);
        return listeners_ ? listeners_->size() : 0;
    }

    // Drops every listener (test resets).
    void clear() {
        std::lock_guard lock(mutex_);
        listeners_.reset();
    }

  private:
    struct Listener {
        std::uint64_t id = 0;
        Handle<Component> ownerHandle;
        const Component* owner = nullptr;  // identity only; liveness comes from ownerHandle
        std::string key;
        Callback callback;
    };
    using List = std::vector<std::shared_ptr<const Listener>>;

    // Copy-on-write: a raise in progress keeps the list it started with.
    void append(Listener listener) {
        auto next = listeners_ ? std::make_shared<List>(*listeners_) : std::make_shared<List>();
        next->push_back(std::make_shared<const Listener>(std::move(listener)));
        listeners_ = std::move(next);
    }

    template <typename Match>
    bool removeLast(Match match) {
        if (!listeners_) {
            return false;
        }
        for (auto it = listeners_->rbegin(); it != listeners_->rend(); ++it) {
            if (match(**it)) {
                auto next = std::make_shared<List>(*listeners_);
                next->erase(next->begin() + (listeners_->rend() - it - 1));
                listeners_ = std::move(next);
                return true;
            }
        }
        return false;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> listeners_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
