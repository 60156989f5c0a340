#include <cmath>
#include <ostream>

#include "app/script/command_table.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/window/window_system.h"

namespace app::script {
namespace {

// Headless runs open a hidden window on the first screenshot; the engine's screen (the UI
// layout) stays as the headless run set it.
engine::window::WindowSystem& WindowFor(CommandContext& c) {
    if (auto* window = engine::window::findWindow(c.engine)) {
        return *window;
    }
    if (!engine::window::displayAvailable()) {
        BadArgument(
            "screenshot needs a display, and none was found (run the script under xvfb-run)");
    }
    std::string error;
    auto window = engine::window::WindowSystem::open(c.engine, {}, false, error);
    if (!window) {
        BadArgument("screenshot cannot open a window: " + error);
    }
    return *window;
}

void Screenshot(CommandContext& c, const CommandArgs& args) {
    engine::window::WindowSystem& window = WindowFor(c);
    std::string error;
    if (!window.screenshot(args.text(0), error)) {
        BadArgument("screenshot: " + error);
    }
    c.out << "screenshot " << args.text(0) << '\n';
    // Where the player's car lies on the picture (fractions from the top left), for the
    // screenshot check's probe; nothing when there is no car or it is behind the camera.
    if (auto car = c.engine.findWithTag("Player")) {
        const engine::Vector3 ndc = window.viewProjection().project(car->transform().position());
        if (std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f && std::abs(ndc.z) <= 1.0f) {
            c.out << "player-car " << (ndc.x + 1.0f) * 0.5f << ',' << (1.0f - ndc.y) * 0.5f << '\n';
        }
    }
}

}  // namespace

void AddWindowCommands(CommandTable& table) {
    table.add({"screenshot", "FILE",
               "renders the current frame into the PNG file FILE (needs a display; status 2 "
               "without one)",
               Screenshot});
}

}  // namespace app::script
