/*
 * Moves a script through time and scenes: it waits, opens scenes, reports or checks the active
 * one, and pauses, resumes or quits the game. The waiting handlers advance the game through c.run
 * and, where they must watch progress, read it back from the engine's clocks or active scene. Game
 * time follows the time scale while real time does not, so each wait is tied to one of the two
 * clocks and needs its own way to end.
 */
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/script/command_table.h"
#include "state/scene/scene_loader_manager.h"
#include "state/scene/scene_names.h"

namespace app::script {
namespace {

// A `wait` gives up once game time has stood still (time scale 0) this long in real time.
constexpr double kStoppedLimitSeconds = 30.0;
// The help text of wait-scene states this default too, so the two must agree.
constexpr double kDefaultSceneWaitSeconds = 30.0;

std::string SecondsText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

void Wait(CommandContext& c, const CommandArgs& args) {
    const double seconds = args.number(0);
    engine::Time& time = c.engine.time();
    // In the background no frame runs and game time stays put even at time scale 1, so the loop
    // below could go on for ever. A wait of 0 passes, as it needs no frame.
    if (c.engine.paused() && seconds > 0) {
        throw ScriptFailure(1, "wait " + args.text(0) +
                                   ": the game is in the background, so game time does not "
                                   "advance ('foreground' first)");
    }
    // With frames of 1/60 s and scale 1, "wait 0.1" loops while less than 0.1 - 0.0083 = 0.0917
    // has passed: five frames give 0.0833, so a sixth runs and ends it at 0.1.
    const double start = time.time();
    // Real time at which the time scale was first seen at 0, or -1 while game time runs. A pass
    // with a positive scale resets it, so the limit applies to one unbroken stop, not to the sum
    // of several.
    double stoppedSince = -1.0;
    // Stop one half frame early so a wait of N frames' worth runs exactly N frames.
    while (time.time() - start < seconds - c.run.frameTime() * 0.5 * time.timeScale() &&
           !c.run.quitDone()) {
        if (time.timeScale() > 0.0f) {
            stoppedSince = -1.0;
        } else if (stoppedSince < 0.0) {
            stoppedSince = time.realTime();
        } else if (time.realTime() - stoppedSince >= kStoppedLimitSeconds) {
            throw ScriptFailure(1, "wait " + args.text(0) +
                                       " cannot end: the time scale has been 0 for " +
                                       SecondsText(kStoppedLimitSeconds) + " s of real time");
        }
        c.run.frame();
    }
}

void WaitReal(CommandContext& c, const CommandArgs& args) {
    // Rounds up to whole frames: 0.51 s at 1/60 s is 30.6, so 31 frames run. Taking off 1e-6 first
    // keeps a quotient like 30.0000001, whole but for rounding, from costing an extra frame.
    c.run.frames(static_cast<long>(std::ceil(args.number(0) / c.run.frameTime() - 1e-6)));
}

void Frames(CommandContext& c, const CommandArgs& args) {
    c.run.frames(args.count(0));
}

void RequireBuildScene(const CommandContext& c, const std::string& name) {
    if (c.engine.scenes().buildIndexOf(name) < 0) {
        BadArgument("no scene '" + name + "' in the build list");
    }
}

void WaitScene(CommandContext& c, const CommandArgs& args) {
    const std::string& name = args.text(0);
    // A name outside the build list fails at once here instead of using up the whole limit.
    RequireBuildScene(c, name);
    const double limit = args.has(1) ? args.number(1) : kDefaultSceneWaitSeconds;
    const double realStart = c.engine.time().realTime();
    while (c.engine.scenes().activeName() != name) {
        // Tested before each frame, so a scene that is already active costs no frame, and a limit
        // of 0 fails at once if it is not. The limit counts real time, which still passes at time
        // scale 0.
        if (c.run.quitDone() || c.engine.time().realTime() - realStart >= limit) {
            throw ScriptFailure(1, "scene '" + name + "' not reached within " + SecondsText(limit) +
                                       " s; the active scene is '" +
                                       c.engine.scenes().activeName() + "'");
        }
        c.run.frame();
    }
}

// What a scene opener button does: remember the target, restore game time, load the loader.
void Open(CommandContext& c, const CommandArgs& args) {
    // Checked before anything changes, so a bad name leaves the stored target and the time scale
    // as they were.
    RequireBuildScene(c, args.text(0));
    SceneLoaderManager::sceneNameToLoad = args.text(0);
    c.engine.time().setTimeScale(1.0f);
    c.engine.scenes().load(std::string(SceneNames::Loader));
}

void Scene(CommandContext& c, const CommandArgs&) {
    c.out << "active scene " << c.engine.scenes().activeName() << '\n';
}

// Compares once and runs no frame, so a scene that is still loading needs a wait-scene first.
void ExpectScene(CommandContext& c, const CommandArgs& args) {
    if (c.engine.scenes().activeName() != args.text(0)) {
        throw ScriptFailure(1, "expected scene '" + args.text(0) + "', the active scene is '" +
                                   c.engine.scenes().activeName() + "'");
    }
}

void Time(CommandContext& c, const CommandArgs&) {
    const engine::Time& time = c.engine.time();
    char text[160];
    std::snprintf(text, sizeof text, "time game=%.3f real=%.3f scale=%g", time.time(),
                  time.realTime(), static_cast<double>(time.timeScale()));
    c.out << text << '\n';
}

}  // namespace

void AddFlowCommands(CommandTable& table) {
    table.add({"wait", "S:seconds", "runs frames for S seconds of game time", Wait});
    table.add({"wait-real", "S:seconds", "runs frames for S seconds of real time", WaitReal});
    table.add({"frames", "N:count", "runs N frames", Frames});
    table.add({"wait-scene", "NAME [S:seconds]",
               "runs frames until NAME is the active scene, at most S s of real time (default "
               "30); status 1 if not",
               WaitScene});
    table.add({"open", "SCENE",
               "goes to SCENE through the Loader, as a scene button does (time scale 1)", Open});
    table.add({"scene", "", "prints the active scene", Scene});
    table.add(
        {"expect-scene", "NAME", "fails (status 1) unless NAME is the active scene", ExpectScene});
    table.add(
        {"time", "", "prints time game=<s> real=<s> scale=<x> (seconds to 3 decimals)", Time});
    table.add({"background", "", "sends the game to the background",
               [](CommandContext& c, const CommandArgs&) { c.engine.applicationPause(true); }});
    table.add({"foreground", "", "brings the game back from the background",
               [](CommandContext& c, const CommandArgs&) { c.engine.applicationPause(false); }});
    table.add({"quit", "", "quits (saving, as on a phone); a script ends with an implicit quit",
               [](CommandContext& c, const CommandArgs&) { c.run.quit(); }});
}

}  // namespace app::script
