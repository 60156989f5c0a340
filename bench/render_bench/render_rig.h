#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/window/window_system.h"

// The game's engine on one scene (by default the render test scene: ground, the reference car,
// a camera) under a hidden 1280x720 window, settled for a second of game time.
struct RenderRig {
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<engine::window::WindowSystem> window;

    // Empty window with the reason in `error` when there is no display. `beforeStart` may
    // write the preferences a scene needs (the saved car).
    static RenderRig make(std::string& error, const std::string& scene = "RenderTest",
                          const std::function<void(engine::Engine&)>& beforeStart = {});
};
