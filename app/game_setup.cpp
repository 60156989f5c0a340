/*
 * Assembles the game for the engine in two stages. GameConfig collects the folders and
 * registration functions that are needed to construct an engine; InstallSystems then attaches
 * modules and hooks to the constructed engine, before it starts. A new component library needs its
 * registration in the first and, if it has hooks, a call in the second.
 */
#include "app/game_setup.h"

#include "driving/register_driving_components.h"
#include "engine/media/media.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_physics.h"
#include "garage/register_garage_components.h"
#include "platform/register_platform_components.h"
#include "services/register_services_components.h"
#include "state/car/car_components.h"
#include "state/register_state_components.h"

namespace app {

engine::EngineConfig GameConfig(const std::filesystem::path& contentDir,
                                const std::filesystem::path& dataDir) {
    engine::EngineConfig config;
    config.contentDir = contentDir;
    config.dataDir = dataDir;
    // Media first: game components derive from its widgets.
    config.registrations.push_back(engine::RegisterMediaComponents);
    // The functions are only stored in the list here; none of them is called while the
    // configuration is being built.
    config.registrations.push_back(engine::RegisterPhysicsComponents);
    config.registrations.push_back(RegisterPlatformComponents);
    config.registrations.push_back(RegisterStateComponents);
    config.registrations.push_back(RegisterCarComponents);
    config.registrations.push_back(RegisterServicesComponents);
    config.registrations.push_back(RegisterDrivingComponents);
    config.registrations.push_back(RegisterGarageComponents);
    return config;
}

void InstallSystems(engine::Engine& engine) {
    // The returned module is not needed. The call is made for its effect of attaching the module
    // to this engine, as is the one for physics.
    engine::mediaOf(engine);
    engine::physics::PhysicsSystem::of(engine);
    AddStateResetHooks(engine);
    AddServicesResetHooks(engine);
    AddServicesStartupHooks(engine);
    AddDrivingResetHooks(engine);
    AddGarageResetHooks(engine);
}

}  // namespace app
