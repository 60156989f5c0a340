/*
 * Raises one event to two kinds of listener: those set up in content, called by method name
 * through the component registry, and callbacks added at run time. Adding a callback hands out a
 * token from a growing counter, and removal searches for that token. A raise walks copies of both
 * lists, so a listener may change the list that is calling it.
 */
#include "engine/core/event_list.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace engine {

void EventList::addPersistent(PersistentListener listener) {
    persistent_.push_back(std::move(listener));
}

EventListenerToken EventList::addListener(Listener listener) {
    // Ids start at 1 and removal does not wind the counter back, so a default token (id 0) matches
    // nothing and removing twice returns false.
    const std::uint64_t id = nextId_++;
    runtime_.push_back({id, std::make_shared<const Listener>(std::move(listener))});
    return EventListenerToken{id};
}

bool EventList::removeListener(EventListenerToken token) {
    const auto it = std::find_if(runtime_.begin(), runtime_.end(),
                                 [&](const Runtime& r) { return r.id == token.id; });
    if (it == runtime_.end()) {
        return false;
    }
    runtime_.erase(it);
    return true;
}

void EventList::removeAllListeners() {
    runtime_.clear();
}

void EventList::invoke(const MethodArg& value) const {
    // Listeners may add or remove listeners of this list; this raise keeps the ones it began with.
    const std::vector<PersistentListener> persistent = persistent_;
    // Copies shared pointers rather than the callbacks themselves, which also keeps a callback
    // alive if it removes itself while running.
    const std::vector<Runtime> runtime = runtime_;

    for (const PersistentListener& listener : persistent) {
        Component* target = listener.target.get();
        if (target == nullptr) {
            continue;
        }
        static const MethodArg kNone;
        const MethodArg& arg = listener.mode == PersistentListener::ArgMode::None ? kNone
                               : listener.mode == PersistentListener::ArgMode::Fixed
                                   ? listener.fixed
                                   : value;
        Engine& engine = target->engine();
        try {
            engine.registry().invoke(*target, listener.method, arg);
        } catch (...) {
            engine.reportCallbackException(listener.method, target, std::current_exception());
        }
    }
    for (const Runtime& listener : runtime) {
        try {
            (*listener.callback)(value);
        } catch (...) {
            // A run-time callback has no target component to reach an engine through, so the
            // current engine logs the error; with no engine the exception is dropped here.
            if (Engine* engine = Engine::currentOrNull()) {
                engine->reportCallbackException("event listener", nullptr,
                                                std::current_exception());
            }
        }
    }
}

}  // namespace engine
