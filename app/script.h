#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// One line of a headless play script: a command word and its arguments.
struct ScriptCommand {
    int line = 0;  // 1-based line in the script text
    std::string word;
    std::vector<std::string> args;
};

// A bad script line: the runner prints it with the line number and exits with status 2.
struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::vector<ScriptError> errors;
};

// Parses script text: one command per line, '#' starts a comment, blank lines are skipped.
// Words and argument counts and numbers are checked here; object paths are checked when run.
ParsedScript ParseScript(std::string_view text);

// Reads a number argument strictly (the whole text must be a finite number).
bool ParseScriptNumber(std::string_view text, double& out);

}  // namespace app
