#include "app/headless_player.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/game_setup.h"
#include "app/script.h"
#include "app/script_input.h"
#include "engine/core/engine.h"

namespace app {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// A `wait` at time scale 0 would never end; give up after this much real time per second.
constexpr double kStoppedTimeFactor = 100.0;

// Why a script run stopped early.
struct ScriptFailure {
    int status = 0;
    std::string message;
};

class ScriptRunner {
  public:
    ScriptRunner(engine::Engine& engine, std::ostream& out)
        : engine_(engine), out_(out), input_(engine) {}

    // Runs one command; returns a failure or nothing.
    std::optional<ScriptFailure> run(const ScriptCommand& c) {
        const auto& w = c.word;
        if (w == "wait")
            return waitGame(number(c, 0));
        if (w == "wait-real") {
            frames(static_cast<long>(std::ceil(number(c, 0) / kFrameTime - 1e-6)));
            return std::nullopt;
        }
        if (w == "frames") {
            frames(static_cast<long>(number(c, 0)));
            return std::nullopt;
        }
        if (w == "click" || w == "press" || w == "release" || w == "drag")
            return pointer(c);
        if (w == "key") {
            input_.key(c.args[1], c.args[0] == "down");
            frames(1);
            return std::nullopt;
        }
        if (w == "tilt") {
            input_.tilt(static_cast<float>(number(c, 0)));
            frames(1);
            return std::nullopt;
        }
        if (w == "background") {
            engine_.applicationPause(true);
            return std::nullopt;
        }
        if (w == "foreground") {
            engine_.applicationPause(false);
            return std::nullopt;
        }
        if (w == "scene") {
            out_ << "active scene " << engine_.scenes().activeName() << '\n';
            return std::nullopt;
        }
        if (w == "expect-scene") {
            if (engine_.scenes().activeName() != c.args[0]) {
                return ScriptFailure{1, "line " + std::to_string(c.line) + ": expected scene '" +
                                            c.args[0] + "', the active scene is '" +
                                            engine_.scenes().activeName() + "'"};
            }
            return std::nullopt;
        }
        if (w == "prefs") {
            printPrefs();
            return std::nullopt;
        }
        if (w == "quit") {
            quit();
            return std::nullopt;
        }
        return ScriptFailure{2, "line " + std::to_string(c.line) + ": unknown command '" + w + "'"};
    }

    void frames(long count) {
        for (long i = 0; i < count && !engine_.quitDone(); ++i) {
            frame();
        }
    }

    void quit() {
        if (!engine_.quitDone()) {
            engine_.applicationQuit();
        }
    }

    bool quitDone() const { return engine_.quitDone(); }

  private:
    static double number(const ScriptCommand& c, size_t i) {
        double v = 0;
        ParseScriptNumber(c.args[i], v);
        return v;
    }

    void frame() {
        if (engine_.paused()) {
            // In the background no frames run; only the real clock moves.
            engine_.time().advanceRealOnly(kFrameTime);
            return;
        }
        engine_.runFrame(kFrameTime);
    }

    std::optional<ScriptFailure> waitGame(double seconds) {
        const double start = engine_.time().time();
        const double realStart = engine_.time().realTime();
        const double realLimit = std::max(seconds, 1.0) * kStoppedTimeFactor;
        // Stop one half frame early so a wait of N frames' worth runs exactly N frames.
        while (engine_.time().time() - start <
                   seconds - kFrameTime * 0.5 * engine_.time().timeScale() &&
               !engine_.quitDone()) {
            if (engine_.time().realTime() - realStart > realLimit) {
                return ScriptFailure{2, "wait " + std::to_string(seconds) +
                                            ": game time is not advancing (time scale 0)"};
            }
            frame();
        }
        return std::nullopt;
    }

    std::optional<ScriptFailure> pointer(const ScriptCommand& c) {
        engine::Handle<engine::GameObject> target = engine_.findPath(c.args[0]);
        if (!target) {
            return ScriptFailure{2, "line " + std::to_string(c.line) + ": no object at '" +
                                        c.args[0] + "' in the loaded scenes"};
        }
        std::string problem;
        if (c.word == "click") {
            problem = input_.click(*target, [this] { frames(1); });
        } else if (c.word == "press") {
            problem = input_.press(*target);
            frames(1);
        } else if (c.word == "release") {
            problem = input_.release(*target);
            frames(1);
        } else {
            problem = input_.drag(*target, static_cast<float>(number(c, 1)),
                                  static_cast<float>(number(c, 2)), [this] { frames(1); });
        }
        if (!problem.empty()) {
            return ScriptFailure{2, "line " + std::to_string(c.line) + ": " + problem};
        }
        return std::nullopt;
    }

    void printPrefs() {
        engine::Prefs& prefs = engine_.prefs();
        for (const std::string& key : prefs.keys()) {
            const auto type = prefs.typeOf(key);
            const auto value = prefs.value(key);
            if (type && value) {
                out_ << key << '\t' << engine::prefTypeName(*type) << '\t'
                     << engine::Prefs::valueText(*value) << '\n';
            }
        }
    }

    engine::Engine& engine_;
    std::ostream& out_;
    ScriptInput input_;
};

std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int RunHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    const std::filesystem::path scriptPath =
        options.script ? *options.script : options.contentDir / "demo.script";
    const auto scriptText = ReadText(scriptPath);
    if (!scriptText) {
        err << "driftyard: cannot read the script " << scriptPath << '\n';
        return 2;
    }
    const ParsedScript script = ParseScript(*scriptText);
    if (!script.errors.empty()) {
        for (const ScriptError& e : script.errors) {
            err << scriptPath.string() << ":" << e.line << ": " << e.message << '\n';
        }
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
    engine.scenes().addChangeListener(
        [&out](const std::string& name, int) { out << "scene " << name << std::endl; });
    if (!engine.start()) {
        err << "driftyard: the build list in " << options.contentDir << " names no scene\n";
        return 2;
    }

    ScriptRunner runner(engine, out);
    int status = 0;
    for (const ScriptCommand& command : script.commands) {
        if (runner.quitDone()) {
            break;
        }
        if (auto failure = runner.run(command)) {
            err << "driftyard: " << failure->message << '\n';
            status = failure->status;
            break;
        }
    }
    runner.quit();
    return status;
}

}  // namespace app
