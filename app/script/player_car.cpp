#include <string>

#include "app/script/command_table.h"
#include "app/script/object_path.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "state/car/kelvo_camera.h"
#include "state/the_manager.h"

namespace app::script {
namespace {

// The driving scene's own set-up component; where it exists it builds the car itself.
constexpr std::string_view kSceneSetUp = "GamePlayManager";

bool SceneBuildsItsCar(engine::Engine& engine) {
    const engine::ComponentRegistry& registry = engine::registryOf(engine);
    for (const auto& component : engine.findObjectsOfType<engine::Component>(true)) {
        const engine::ComponentType* type = registry.find(typeid(*component));
        if (type && type->name == kSceneSetUp) {
            return true;
        }
    }
    return false;
}

// What the driving scene does when it is created: the car at the start point, its sounds on,
// and the rig's camera as the game's camera.
void BuildCar(CommandContext& ctx, const CommandArgs& args) {
    engine::Engine& e = ctx.engine;
    if (SceneBuildsItsCar(e)) {
        BadArgument("build-car: the scene holds a GamePlayManager, which builds the car");
    }
    const ObjectPathResult start = FindObjectPath(e, args.text(0));
    if (!start.object) {
        BadArgument("build-car: " + start.problem);
    }
    e.isolated("build-car", nullptr, [&] {
        TheManager::CreateCarForGamePlay(start.object->transform());
        TheManager::EnableCarSounds(true);
        engine::Camera& cam = *TheManager::refs.kelvo_camera->cam;
        TheManager::refs.mainGamePlayCam = engine::handleOf(cam);
        TheManager::refs.cameraPosition = engine::handleOf(cam.transform());
    });
}

}  // namespace

void AddPlayerCarCommands(CommandTable& table) {
    table.add({"build-car", "PATH",
               "builds the saved player car at the object PATH as the driving scene does "
               "(not in a scene with a GamePlayManager)",
               BuildCar});
}

}  // namespace app::script
