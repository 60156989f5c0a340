/*
 * Plays checked script lines in order and steps the engine for them. A handler gets this runner in
 * its context and calls it to let frames pass; meanwhile the application listener may set
 * quitAsked_. quitDone joins that flag with the engine's own state, so the line loop and the frame
 * loop both stop when the game asks to quit.
 */
#include "app/script/runner.h"

#include <ostream>

namespace app::script {

ScriptRunner::ScriptRunner(engine::Engine& engine, std::ostream& out)
    : engine_(engine), out_(out), input_(engine) {
    engine_.application().setListener(
        [this](engine::ApplicationInfo::Action action, const std::string& url) {
            if (action == engine::ApplicationInfo::Action::OpenUrl) {
                out_ << "open-url " << url << '\n';
            } else {
                out_ << "app-quit\n";
                quitAsked_ = true;
            }
        });
}

ScriptRunner::~ScriptRunner() {
    // The listener captures `this`, so it must not outlive the runner.
    engine_.application().setListener(nullptr);
}

int ScriptRunner::run(const ParsedScript& script, std::ostream& err) {
    int status = 0;
    for (const ScriptLine& line : script.lines) {
        if (quitDone()) {
            break;
        }
        if (line.entry->beforeStart) {
            // Such an entry may have a null handler, as `preset` does, so it must not reach the
            // call below.
            continue;
        }
        CommandContext context{engine_, out_, input_, *this, line.line};
        try {
            line.entry->handler(context, line.args);
        } catch (const ScriptFailure& failure) {
            err << "driftyard: line " << line.line << ": " << failure.what() << '\n';
            status = failure.status();
            // The first failure ends the script, but the engine is still quit and the output
            // flushed below.
            break;
        }
        // A quit the game asked for inside the line's frames ends the run once the line is
        // done, as `quit` does.
        if (quitAsked_) {
            quit();
        }
    }
    quit();
    out_.flush();
    return status;
}

void ScriptRunner::frame() {
    if (quitDone()) {
        return;
    }
    if (engine_.paused()) {
        // In the background no frames run; only the real clock moves.
        engine_.time().advanceRealOnly(kFrameTime);
        return;
    }
    engine_.runFrame(kFrameTime);
}

void ScriptRunner::frames(long count) {
    for (long i = 0; i < count && !quitDone(); ++i) {
        frame();
    }
}

void ScriptRunner::quit() {
    // Asks the engine and not quitDone(): with quitAsked_ set, quitDone() is already true and the
    // engine would never be told to quit.
    if (!engine_.quitDone()) {
        engine_.applicationQuit();
    }
}

}  // namespace app::script
