#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

// A service component that must exist once. The first created copy is the instance and is kept
// across scene loads; a later copy destroys its own object. Instance() finds one in the loaded
// scenes, or makes an object named after the type, when there is none yet.
template <class T>
class GenericSingletonClass : public engine::Component {
  public:
    static inline engine::Handle<T> instance;

    static T& Instance() {
        if (!instance) {
            engine::Engine& running = engine::Engine::current();
            instance = running.findObjectOfType<T>();
            if (!instance) {
                engine::GameObject& object =
                    running.createObject(engine::detail::readableTypeName(typeid(T)));
                // Its creation hook publishes it (instance is still empty here).
                object.AddComponent<T>();
                if (!instance) {
                    instance = object.component<T>();
                }
            }
        }
        return *instance;
    }

    void Awake() override {
        engine().keepAcrossLoads(gameObject());
        if (instance) {
            engine().destroy(gameObject());
            return;
        }
        instance = engine::handleOf(static_cast<T&>(*this));
    }

    static void ResetStatics() { instance.reset(); }
};
