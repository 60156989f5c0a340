/*
 * Adds a command that writes a preference before the engine opens its store and one that prints
 * the store of the running engine. `preset` has no run handler: CheckPreset tests it at parse
 * time, and Preset works on the data folder alone.
 */
#include <ostream>
#include <sstream>

#include "app/prefs_command.h"
#include "app/script/command_table.h"

namespace app::script {
namespace {

// Argument 1 is the type, and the value is everything from argument 2 on, so a string value may
// span several words.
std::string CheckPreset(const CommandArgs& args) {
    return PrefValueProblem(args.text(1), args.rest(2));
}

// Writes the key before the engine opens the store, as `driftyard prefs set` would (the run
// already holds the data folder).
void Preset(const CommandArgs& args, const std::filesystem::path& dataDir) {
    std::ostringstream problems;
    if (WritePref(dataDir, args.text(0), args.text(1), args.rest(2), problems) != 0) {
        throw ScriptFailure(1,
                            "preset " + args.text(0) + ": the starting save could not be written");
    }
}

void PrintPrefs(CommandContext& c, const CommandArgs&) {
    engine::Prefs& prefs = c.engine.prefs();
    for (const std::string& key : prefs.keys()) {
        const auto type = prefs.typeOf(key);
        const auto value = prefs.value(key);
        // Type and value are looked up separately, and a key is printed only when both lookups
        // give a result.
        if (type && value) {
            c.out << PrefLine(key, std::string(engine::prefTypeName(*type)),
                              engine::Prefs::valueText(*value))
                  << '\n';
        }
    }
}

}  // namespace

void AddPrefsCommands(CommandTable& table) {
    table.add({"preset", "KEY int|float|string VALUE...",
               "writes KEY into the save before the game starts (only before every other "
               "command)",
               nullptr, CheckPreset, Preset});
    table.add({"prefs", "", "prints the saved preferences", PrintPrefs});
}

}  // namespace app::script
