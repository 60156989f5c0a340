#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/script/command_table.h"

namespace app::script {

// One line of a script: its table entry and its checked arguments.
struct ScriptLine {
    int line = 0;  // 1-based line in the script text
    const CommandEntry* entry = nullptr;
    CommandArgs args{{}};
};

// A bad line: the runner prints it with its number and exits with status 2 before the game
// starts.
struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptLine> lines;
    std::vector<ScriptError> errors;
};

// Parses script text against the table: one command per line, '#' starts a comment, blank
// lines are skipped. Words, argument counts, numbers and the entries' own checks are tested
// here; object paths are resolved when the line runs.
ParsedScript ParseScript(std::string_view text, const CommandTable& table = Commands());

}  // namespace app::script
