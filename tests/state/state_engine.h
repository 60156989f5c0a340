#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/media.h"
#include "engine/physics/register_physics.h"
#include "services/register_services_components.h"
#include "state/car/car_components.h"
#include "state/register_state_components.h"

namespace state_test {

inline constexpr float kFrame = 1.0f / 60.0f;

inline std::filesystem::path GameContent() {
    return std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
}
// The shipped game with a garage of state components only (the real garage's components are
// registered by the garage library, which these tests do not load).
inline std::filesystem::path StateFlowContent() {
    return std::filesystem::path(DRIFTYARD_TEST_DATA) / "state" / "flow";
}
inline std::filesystem::path StateTestContent() {
    return std::filesystem::path(DRIFTYARD_TEST_DATA) / "state";
}

// An engine with the media, game-state and service components, the game's statics reset around it
// and every scene change recorded.
class StateEngine {
  public:
    // An empty build list takes the content's build.json.
    explicit StateEngine(std::filesystem::path content = StateFlowContent(),
                         std::filesystem::path dataDir = {},
                         std::shared_ptr<engine::MemoryControl> memory = nullptr,
                         std::vector<std::string> buildList = {})
        : engine_(Config(std::move(content), std::move(dataDir), std::move(memory),
                         std::move(buildList))) {
        ResetStateStatics();
        ResetCarStatics();
        ResetServicesStatics();
        AddStateResetHooks(engine_);
        AddServicesResetHooks(engine_);
        engine::mediaOf(engine_);
        engine_.scenes().addChangeListener(
            [this](const std::string& name, int) { scenesSeen.push_back(name); });
    }
    ~StateEngine() {
        ResetStateStatics();
        ResetCarStatics();
        ResetServicesStatics();
    }

    engine::Engine& operator*() { return engine_; }
    engine::Engine* operator->() { return &engine_; }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.runFrame(kFrame);
        }
    }
    // Whole frames of 1/60 s covering `seconds`.
    void seconds(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    const std::string& activeScene() { return engine_.scenes().activeName(); }

    // Taps a canvas element at its pivot, as a finger would.
    void tap(std::string_view path) {
        engine::Handle<engine::GameObject> target = engine_.findPath(path);
        const engine::Vector2 at = target->component<engine::RectTransform>()->screenPosition();
        engine::InputInjector& input = engine::mediaOf(engine_).injector();
        input.touchDown(0, at);
        frames(1);
        input.touchUp(0);
        frames(1);
    }

    // Removes the first scene's kept service objects, whose ad start writes its own launch
    // keys, for tests that watch every write of the store.
    void dropServices() {
        for (const char* name : {"Services", "ZqAdmob"}) {
            if (engine::Handle<engine::GameObject> object = engine_.findByName(name)) {
                engine_.destroy(*object);
            }
        }
        frames(1);
    }

    std::vector<std::string> scenesSeen;

  private:
    static engine::EngineConfig Config(std::filesystem::path content, std::filesystem::path dataDir,
                                       std::shared_ptr<engine::MemoryControl> memory,
                                       std::vector<std::string> buildList) {
        engine::EngineConfig config;
        config.buildList = std::move(buildList);
        config.memory = std::move(memory);
        config.contentDir = std::move(content);
        config.dataDir = std::move(dataDir);
        // The first scene holds the service objects, the driving scene the ground and the car.
        config.registrations = {engine::RegisterMediaComponents, engine::RegisterPhysicsComponents,
                                RegisterStateComponents, RegisterCarComponents,
                                RegisterServicesComponents};
        return config;
    }

    engine::Engine engine_;
};

}  // namespace state_test
