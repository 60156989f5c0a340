/*
 * Splits script text into checked commands and collects the errors of all bad lines instead of
 * stopping at the first. ParseScript cuts the comment, splits the line at whitespace, finds the
 * word in the table from Commands and hands the arguments to CheckArg. A line gives one command or
 * one error, and a blank line gives neither.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace app {
namespace {

// Number and Count are verified while parsing; the other kinds accept any word.
enum class Arg { Number, Count, Path, Name, Level };

struct Grammar {
    std::string_view word;
    std::vector<Arg> args;
};

const std::vector<Grammar>& Commands() {
    // Built once and kept, so the grammar pointer taken in ParseScript stays valid.
    static const std::vector<Grammar> commands = {
        {"wait", {Arg::Number}},
        {"wait-real", {Arg::Number}},
        {"frames", {Arg::Count}},
        {"click", {Arg::Path}},
        {"press", {Arg::Path}},
        {"release", {Arg::Path}},
        {"drag", {Arg::Path, Arg::Number, Arg::Number}},
        {"key", {Arg::Name, Arg::Name}},
        {"tilt", {Arg::Number}},
        {"background", {}},
        {"foreground", {}},
        {"scene", {}},
        {"expect-scene", {Arg::Name}},
        {"prefs", {}},
        {"quit", {}},
    };
    return commands;
}

// There is no quoting, so an argument cannot contain a space. A carriage return counts as
// whitespace and drops out.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

std::string CheckArg(Arg kind, const std::string& text) {
    double value = 0;
    switch (kind) {
        case Arg::Number:
            if (!ParseScriptNumber(text, value)) {
                return "'" + text + "' is not a number";
            }
            break;
        case Arg::Count:
            // The test is on the value, not the spelling: "3.0" and "1e2" pass, "2.5" and "-1" do
            // not.
            if (!ParseScriptNumber(text, value) || value < 0 || value != std::floor(value)) {
                return "'" + text + "' is not a whole number of frames";
            }
            break;
        case Arg::Path:
        case Arg::Name:
        case Arg::Level:
            break;
    }
    return {};
}

}  // namespace

bool ParseScriptNumber(std::string_view text, double& out) {
    if (text.empty()) {
        return false;
    }
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars does not accept a leading plus sign, so it is stepped over. A lone "+" then
    // leaves nothing to parse and fails.
    if (*begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

ParsedScript ParseScript(std::string_view text) {
    ParsedScript result;
    int lineNumber = 0;
    size_t pos = 0;
    // The end of the text also ends a line: "wait 1" without a newline gives eol 6, the text size,
    // so the line is parsed and the loop then stops.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) {
            eol = text.size();
        }
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Counted before blank lines are skipped, so the number matches the line in the script.
        ++lineNumber;
        // Cuts at the first '#' even inside a word, so no argument can contain one.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        std::vector<std::string> words = SplitWords(line);
        if (words.empty()) {
            if (eol == text.size()) {
                break;
            }
            continue;
        }
        ScriptCommand command{lineNumber, words.front(), {words.begin() + 1, words.end()}};
        const Grammar* grammar = nullptr;
        for (const Grammar& g : Commands()) {
            if (g.word == command.word) {
                grammar = &g;
            }
        }
        if (grammar == nullptr) {
            // These checks depend on their order: the argument count must match before args[0] is
            // read for "key" and before both lists are indexed together.
            result.errors.push_back({lineNumber, "unknown command '" + command.word + "'"});
        } else if (command.args.size() != grammar->args.size()) {
            result.errors.push_back({lineNumber, "'" + command.word + "' takes " +
                                                     std::to_string(grammar->args.size()) +
                                                     " argument(s), got " +
                                                     std::to_string(command.args.size())});
        } else if (command.word == "key" && command.args[0] != "down" && command.args[0] != "up") {
            result.errors.push_back(
                {lineNumber, "'key' takes 'down' or 'up', got '" + command.args[0] + "'"});
        } else {
            std::string problem;
            for (size_t i = 0; i < command.args.size() && problem.empty(); ++i) {
                problem = CheckArg(grammar->args[i], command.args[i]);
            }
            if (!problem.empty()) {
                result.errors.push_back({lineNumber, problem});
            } else {
                result.commands.push_back(std::move(command));
            }
        }
        if (eol == text.size()) {
            break;
        }
    }
    return result;
}

}  // namespace app
