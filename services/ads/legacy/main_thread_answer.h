#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/handle.h"

// The older ad components get AdMob's callbacks on AdMob's own thread, where the engine and the
// preferences refuse them: each callback hands its whole body to the main thread, where it runs
// at the next frame while the component still lives.
class MainThreadAnswer {
  public:
    template <class T>
    void bind(T& component) {
        self_ = engine::handleOf<engine::Component>(component);
        dispatcher_ = &component.engine().dispatcher();
    }
    // Safe from any thread once bound.
    void post(std::function<void()> body) const {
        dispatcher_->post([self = self_, body = std::move(body)] {
            if (self.get() != nullptr) {
                body();
            }
        });
    }

  private:
    engine::Handle<engine::Component> self_;
    engine::Dispatcher* dispatcher_ = nullptr;
};
