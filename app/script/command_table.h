#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace app {
class ScriptInput;
}

namespace app::script {

// The headless player's commands: one table, one entry per command word.
//
// A family of commands lives in a file of its own (flow.cpp, input.cpp, prefs.cpp, world.cpp,
// car.cpp, ...) and adds its entries from one function, called by BuildCommandTable:
//
//   void AddCarCommands(CommandTable& table) {
//       table.add({"car push", "X:number Y:number Z:number",
//                  "sets the car's velocity in its own axes, m/s", CarPush});
//   }
//
// A word may be two words ("car push", "key down"): the parser tries the longest match first.
//
// The argument shape is checked by the parser before the game starts, so a handler only sees
// arguments of the right count and form. Tokens of a shape, separated by spaces:
//   NAME            any one word (an object path, a scene name, a key...)
//   NAME:count      a whole number of frames, 0 to 10,000,000
//   NAME:seconds    a finite number of seconds, 0 to 1,000,000
//   NAME:number     any finite number
//   a|b|c           exactly one of these words
//   [TOKEN]         optional; only trailing tokens may be optional
//   NAME...         the rest of the line, one or more words (CommandArgs::rest joins them)
//   [NAME...]       the rest of the line, possibly nothing
// `help script` and the README show the shape with the ":kind" parts dropped.
//
// A handler reports a failure by throwing ScriptFailure; the runner prints it as
// "driftyard: line N: <message>" and exits with its status (1 an expectation or a wait on the
// game failed, 2 a bad argument or a target that names nothing).
//
// Device facts for `inspect @device`: engine.device() (DeviceInfo: uniqueIdentifier,
// operatingSystem, deviceModel, systemMemoryMB, graphicsMemoryMB, batteryLevel(), sdkInt,
// reachability, permissions, installedPackages), engine.screen() (ScreenInfo: width, height,
// dpi, density, safeArea()) and engine.application() (ApplicationInfo: productName, version),
// all in engine/base/device.h, filled from `--device FILE` before the game starts.

class ScriptFailure : public std::runtime_error {
  public:
    ScriptFailure(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

// Fails with status 2: a bad argument, a target that names nothing.
[[noreturn]] void BadArgument(const std::string& message);

// Runs the game's frames for a handler. In the background no frames run and only the real
// clock moves, as on a phone.
class FrameRunner {
  public:
    virtual ~FrameRunner() = default;
    // Runs one frame of the fixed headless step (1/60 s real time).
    virtual void frame() = 0;
    // Runs up to `count` frames; stops early once the game has quit.
    virtual void frames(long count) = 0;
    // Ends the run as `quit` does (the rest of the script is skipped).
    virtual void quit() = 0;
    virtual bool quitDone() const = 0;
    // The fixed real time of one frame.
    virtual float frameTime() const = 0;
};

// What a handler gets for one script line.
struct CommandContext {
    engine::Engine& engine;
    std::ostream& out;  // what scripts and checks read; log lines go to standard error
    ScriptInput& input;
    FrameRunner& run;
    int line = 0;  // 1-based line of the script
};

// The arguments of one line, already checked against the entry's shape.
class CommandArgs {
  public:
    explicit CommandArgs(std::vector<std::string> words) : words_(std::move(words)) {}

    std::size_t size() const { return words_.size(); }
    bool has(std::size_t i) const { return i < words_.size(); }
    const std::string& text(std::size_t i) const { return words_.at(i); }
    // Arguments checked as numbers (count, seconds, number) read back here.
    double number(std::size_t i) const;
    long count(std::size_t i) const;
    // The words from i on, joined by single spaces (empty when there are none).
    std::string rest(std::size_t i) const;
    const std::vector<std::string>& words() const { return words_; }

  private:
    std::vector<std::string> words_;
};

using CommandHandler = std::function<void(CommandContext&, const CommandArgs&)>;
// An extra check of a line's arguments before the game starts: a problem text, or empty.
using ArgumentCheck = std::function<std::string(const CommandArgs&)>;
// A command that runs before the engine exists (the starting save), given the data folder.
using BeforeStartHandler =
    std::function<void(const CommandArgs&, const std::filesystem::path& dataDir)>;

struct CommandEntry {
    std::string word;   // "wait", "car push"
    std::string shape;  // "S:seconds", "PATH [DY:number]", "" for none
    std::string help;   // one line for `help script` and the README
    CommandHandler handler;
    ArgumentCheck check = nullptr;
    // Set for commands allowed only before every other command of a script; they run before
    // the game starts instead of through `handler`.
    BeforeStartHandler beforeStart = nullptr;
};

// One parsed token of an argument shape.
struct ArgumentSpec {
    enum class Kind { Word, Count, Seconds, Number, Choice };
    std::string name;  // as shown in help: "S", "PATH", "down|up"
    Kind kind = Kind::Word;
    std::vector<std::string> choices;  // for Choice
    bool optional = false;
    bool rest = false;  // takes the rest of the line
};

// Reads a shape text; throws std::invalid_argument on a malformed one (a table fault).
std::vector<ArgumentSpec> ParseShape(std::string_view shape);

class CommandTable {
  public:
    // Throws std::invalid_argument on a duplicate word or a malformed shape.
    void add(CommandEntry entry);
    // The entry of the longest word matching the start of `words`, or nullptr; `used` is the
    // number of words the command word took.
    const CommandEntry* match(const std::vector<std::string>& words, std::size_t& used) const;
    const CommandEntry* find(std::string_view word) const;
    // In the order the families added them.
    const std::vector<CommandEntry>& entries() const { return entries_; }
    const std::vector<ArgumentSpec>& specs(const CommandEntry& entry) const;

    // `word shape` as help shows it: "wait-scene NAME [S]".
    static std::string usage(const CommandEntry& entry);

  private:
    std::vector<CommandEntry> entries_;
    std::vector<std::vector<ArgumentSpec>> specs_;
};

// The families. Each adds its entries to the table.
void AddFlowCommands(CommandTable& table);       // flow.cpp: waits, frames, scenes, time, quit
void AddInputCommands(CommandTable& table);      // input.cpp: pointer, keys, tilt, slide
void AddPrefsCommands(CommandTable& table);      // prefs.cpp: preset, prefs
void AddWorldCommands(CommandTable& table);      // world.cpp: inspect, print, count, call
void AddCarCommands(CommandTable& table);        // car.cpp: car place, car push, car turn
void AddPlayerCarCommands(CommandTable& table);  // player_car.cpp: build-car
void AddAdCommands(CommandTable& table);         // ads.cpp: the ad stand-ins and ad requests
void AddDeviceCommands(CommandTable& table);     // device.cpp: network, review, dialog, permission
void AddWindowCommands(CommandTable& table);     // window.cpp: screenshot

// The whole table, built once.
const CommandTable& Commands();

// `help script`: one line per command, "usage<TAB>help".
void PrintCommandTable(std::ostream& out);

}  // namespace app::script
