/*
 * Runs a real engine on a content folder so that tests can open a scene, step frames and inspect
 * objects and the log. The constructor builds the engine and clears the game's statics. A test
 * then seeds prefs, calls Open() and advances time with frames(). Those statics are shared by the
 * whole process, so keep only one GarageScene alive at a time.
 */
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "driving/register_driving_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/media.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_physics.h"
#include "garage/main_garage_manager.h"
#include "garage/register_garage_components.h"
#include "platform/register_platform_components.h"
#include "services/register_services_components.h"
#include "state/car/car_components.h"
#include "state/register_state_components.h"
#include "state/the_manager.h"

namespace garage_test {

inline std::filesystem::path TwoCars() {
    return std::filesystem::path(DRIFTYARD_TEST_DATA) / "garage" / "two_cars";
}
inline std::filesystem::path Shipped() {
    return std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
}

// The garage scene on an empty store, with every game component registered and every static
// reset around it. Seed the store and the screen before Open().
class GarageScene {
  public:
    // The build list's first scene opens with Open().
    explicit GarageScene(std::filesystem::path content = TwoCars(),
                         std::vector<std::string> buildList = {"MainMenuGarage", "Loader"})
        : engine_(Config(std::move(content), std::move(buildList))) {
        ResetAll();
        engine::mediaOf(engine_);
        engine::physics::PhysicsSystem::of(engine_);
    }
    // The body runs before engine_ is destroyed, so the statics are cleared while the objects they
    // may refer to still exist.
    ~GarageScene() { ResetAll(); }
    GarageScene(const GarageScene&) = delete;
    GarageScene& operator=(const GarageScene&) = delete;

    engine::Engine& engine() { return engine_; }
    engine::Prefs& prefs() { return engine_.prefs(); }
    // Dereferenced unchecked: the open scene must have set the manager's instance.
    MainGarageManager& garage() { return *MainGarageManager::instance; }

    void Open() { engine_.start(); }
    // Sixty default frames make one second of game time at time scale 1.
    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            engine_.runFrame(dt);
        }
    }
    // The path must exist, since the result is dereferenced unchecked. Inactive objects are found
    // too, which the menu tests rely on.
    engine::GameObject& Find(std::string_view path) { return *engine_.findPath(path); }
    // Counts the whole log so far; warnings are left out.
    std::size_t Errors() {
        return engine_.log().count(engine::LogLevel::Error) +
               engine_.log().count(engine::LogLevel::Exception);
    }

  private:
    static void ResetAll() {
        ResetStateStatics();
        ResetCarStatics();
        ResetServicesStatics();
        ResetDrivingStatics();
        ResetGarageStatics();
    }
    // Static, because it runs in the initialiser list before engine_ exists.
    static engine::EngineConfig Config(std::filesystem::path content,
                                       std::vector<std::string> buildList) {
        engine::EngineConfig config;
        config.contentDir = std::move(content);
        config.buildList = std::move(buildList);
        config.registrations = {
            &engine::RegisterMediaComponents, &engine::RegisterPhysicsComponents,
            &RegisterPlatformComponents,      &RegisterStateComponents,
            &RegisterCarComponents,           &RegisterServicesComponents,
            &RegisterDrivingComponents,       &RegisterGarageComponents};
        return config;
    }

    engine::Engine engine_;
};

}  // namespace garage_test
