#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/method_arg.h"

namespace engine {

class Component;

// A listener set up in content: call `method` on `target` with no argument, a fixed argument,
// or the event's own value.
struct PersistentListener {
    enum class ArgMode { None, Fixed, Dynamic };
    Handle<Component> target;
    std::string method;
    ArgMode mode = ArgMode::None;
    MethodArg fixed;
};

// Identifies a run-time listener for removal.
struct EventListenerToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventListenerToken, EventListenerToken) = default;
};

// The listener list behind button clicks, slider and toggle changes, pointer events,
// tween-finished events and events set on components in content. invoke() runs the persistent
// listeners in order, then the run-time ones in the order they were added; listeners whose
// target is dead are skipped and each listener's exception is logged without stopping the rest.
//
// Copying an EventList copies its persistent listeners only: run-time listeners belong to the
// code that added them, so a copied object starts without them.
class EventList {
  public:
    using Listener = std::function<void(const MethodArg&)>;

    EventList() = default;
    EventList(const EventList& other) : persistent_(other.persistent_) {}
    EventList& operator=(const EventList& other) {
        if (this != &other) {
            persistent_ = other.persistent_;
            runtime_.clear();
        }
        return *this;
    }
    EventList(EventList&&) noexcept = default;
    EventList& operator=(EventList&&) noexcept = default;

    void addPersistent(PersistentListener listener);
    // Mutable so instantiation can remap targets into the copy.
    std::vector<PersistentListener>& persistentListeners() { return persistent_; }
    const std::vector<PersistentListener>& persistentListeners() const { return persistent_; }

    EventListenerToken addListener(Listener listener);
    bool removeListener(EventListenerToken token);
    void removeAllListeners();  // run-time listeners only
    std::size_t runtimeListenerCount() const { return runtime_.size(); }

    // Runs every listener; `value` is what dynamic persistent listeners receive.
    void invoke(const MethodArg& value = {}) const;

  private:
    struct Runtime {
        std::uint64_t id = 0;
        std::shared_ptr<const Listener> callback;
    };
    std::vector<PersistentListener> persistent_;
    std::vector<Runtime> runtime_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
