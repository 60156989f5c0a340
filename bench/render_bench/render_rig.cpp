/*
 * Builds an engine for one scene, opens its window and runs sixty frames of 1/60 s before handing
 * both back. When the window cannot open, it returns early with the engine made but not started.
 */
#include "render_rig.h"

#include <filesystem>

#include "app/game_setup.h"

RenderRig RenderRig::make(std::string& error, const std::string& scene,
                          const std::function<void(engine::Engine&)>& beforeStart) {
    RenderRig rig;
    const std::filesystem::path content = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
    engine::EngineConfig config = app::GameConfig(content, {});
    config.buildList = {scene};
    rig.engine = std::make_unique<engine::Engine>(std::move(config));
    app::InstallSystems(*rig.engine);
    engine::window::WindowOptions options;
    options.vsync = false;
    rig.window = engine::window::WindowSystem::open(*rig.engine, options, false, error);
    if (!rig.window) {
        return rig;
    }
    // Runs before start, so whatever the hook writes is already there when the engine starts.
    if (beforeStart) {
        beforeStart(*rig.engine);
    }
    rig.engine->start();
    for (int i = 0; i < 60; ++i) {
        rig.engine->runFrame(1.0f / 60.0f);
    }
    return rig;
}
