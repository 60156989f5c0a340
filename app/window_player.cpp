/*
 * Runs the game in a desktop window: it checks the display and the content folder, sets up the
 * engine, opens the window and then steps frames until the window, the engine or the application
 * asks to stop. A failure before the loop is reported on err and returns 2, a finished session
 * returns 0.
 */
#include "app/window_player.h"

#include <chrono>
#include <ostream>
#include <thread>

#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/window/window_system.h"

namespace app {

int RunWindow(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    if (!engine::window::displayAvailable()) {
        err << "driftyard: no display found; run with --headless for the scripted session\n";
        return 2;
    }
    if (!std::filesystem::is_directory(options.contentDir)) {
        err << "driftyard: no content folder at " << options.contentDir << '\n';
        return 2;
    }
    engine::Engine engine(GameConfig(options.contentDir, options.dataDir));
    engine.log().setOutput([&err, level = options.logLevel](const engine::LogRecord& record) {
        if (record.level >= level) {
            err << engine::logLevelName(record.level) << ": " << record.text << '\n';
        }
    });
    InstallSystems(engine);
    engine::window::WindowOptions window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.fullscreen = options.fullscreen;
    std::string error;
    // Declared after the engine it is opened on, so it is destroyed first.
    auto system = engine::window::WindowSystem::open(engine, window, true, error);
    if (!system) {
        err << "driftyard: " << error << '\n';
        return 2;
    }
    engine.scenes().addChangeListener(
        [&out](const std::string& name, int) { out << "scene " << name << std::endl; });
    if (!engine.start()) {
        err << "driftyard: the build list in " << options.contentDir << " names no scene\n";
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    // Taken after start(), so the time spent loading does not count towards the first frame's
    // step.
    auto last = Clock::now();
    while (!system->quitRequested() && !engine.quitDone() &&
           !engine.application().quitRequested()) {
        const auto frameStart = Clock::now();
        const float real = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        engine.runFrame(real);
        // The frame-rate cap holds even where the driver gives no vsync.
        const auto budget = std::chrono::duration<double>(1.0 / system->frameRateCap());
        // At a cap of 60 the budget is about 16.7 ms, so a frame that took 10 ms sleeps for about
        // 6.7. The sleep still counts in the next step, because last holds the frame's start.
        const auto spent = Clock::now() - frameStart;
        if (spent < budget) {
            std::this_thread::sleep_for(budget - spent);
        }
    }
    // The loop can end through the window or the application while quitDone() is still false; the
    // quit then runs here, once.
    if (!engine.quitDone()) {
        engine.applicationQuit();
    }
    return 0;
}

}  // namespace app
