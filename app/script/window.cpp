#include <ostream>

#include "app/script/command_table.h"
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
}

}  // namespace

void AddWindowCommands(CommandTable& table) {
    table.add({"screenshot", "FILE",
               "renders the current frame into the PNG file FILE (needs a display; status 2 "
               "without one)",
               Screenshot});
}

}  // namespace app::script
