/*
 * Turns script text into a list of runnable lines and a list of errors, without touching an
 * engine. ParseScript cuts the text at newlines, drops comments and lets the command table claim
 * the first words of a line; the words left over become arguments. CheckLine then tests their
 * count, each argument against its spec and, last, the entry's own check. Problems travel as
 * strings in which empty means fine, so the first non-empty one is the single error of its line. A
 * bad line does not stop the parse, so one pass reports them all.
 */
#include "app/script/parser.h"

#include <cmath>
#include <sstream>

#include "app/script/script_number.h"

namespace app::script {
namespace {

// Splits at runs of whitespace, which also swallows the '\r' of a CRLF line. There is no quoting,
// so a word cannot hold a space.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// "'a', 'b' or 'c'".
std::string ChoiceList(const std::vector<std::string>& choices) {
    std::string list;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) {
            list += i + 1 == choices.size() ? " or " : ", ";
        }
        list += Quoted(choices[i]);
    }
    return list;
}

std::string CheckArgument(const ArgumentSpec& spec, const std::string& text) {
    using Kind = ArgumentSpec::Kind;
    double value = 0.0;
    switch (spec.kind) {
        case Kind::Word:
            return {};
        case Kind::Choice:
            for (const std::string& choice : spec.choices) {
                if (choice == text) {
                    return {};
                }
            }
            return "expected " + ChoiceList(spec.choices) + ", got " + Quoted(text);
        case Kind::Number:
            if (!ParseScriptNumber(text, value)) {
                return Quoted(text) + " is not a number";
            }
            return {};
        case Kind::Count:
            // The parse has to come first, since `value` means something only after it succeeds.
            // "1e3" passes as 1000, while "2.5" fails because its floor is 2.
            if (!ParseScriptNumber(text, value) || value < 0 || value != std::floor(value)) {
                return Quoted(text) + " is not a whole number of frames";
            }
            // The limit itself is allowed: 10000000 passes and 10000001 does not. The message
            // spells the number out, so it has to change together with kMaxFrames.
            if (value > kMaxFrames) {
                return Quoted(text) + " frames is more than the limit of 10000000";
            }
            return {};
        case Kind::Seconds:
            if (!ParseScriptNumber(text, value)) {
                return Quoted(text) + " is not a number of seconds";
            }
            if (value < 0) {
                return Quoted(text) + " seconds is negative";
            }
            if (value > kMaxSeconds) {
                return Quoted(text) + " seconds is more than the limit of 1000000";
            }
            return {};
    }
    return {};
}

std::string ArgumentCountProblem(const CommandEntry& entry, const std::vector<ArgumentSpec>& specs,
                                 std::size_t given) {
    std::size_t required = 0;
    bool unbounded = false;
    for (const ArgumentSpec& spec : specs) {
        required += spec.optional ? 0 : 1;
        // One rest spec is enough to lift the upper bound. With two required specs and an optional
        // one, and none of them rest, one given word yields "takes 2 to 3".
        unbounded = unbounded || spec.rest;
    }
    if (given >= required && (unbounded || given <= specs.size())) {
        return {};
    }
    std::string takes;
    if (unbounded) {
        takes = "at least " + std::to_string(required);
    } else if (required == specs.size()) {
        takes = std::to_string(required);
    } else {
        takes = std::to_string(required) + " to " + std::to_string(specs.size());
    }
    return Quoted(entry.word) + " takes " + takes + " argument(s) (" + CommandTable::usage(entry) +
           "), got " + std::to_string(given);
}

// The order matters: once the count has passed, the entry's own check can read its required
// arguments by index without testing that they are there.
std::string CheckLine(const CommandTable& table, const CommandEntry& entry,
                      const CommandArgs& args) {
    const std::vector<ArgumentSpec>& specs = table.specs(entry);
    if (auto problem = ArgumentCountProblem(entry, specs, args.size()); !problem.empty()) {
        return problem;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Words beyond the last spec are tested against that spec: with 3 specs and 5 arguments, i
        // = 3 and i = 4 both use specs[2]. An entry without specs gets here with no arguments, so
        // the subtraction never wraps.
        const ArgumentSpec& spec = specs[std::min(i, specs.size() - 1)];
        if (auto problem = CheckArgument(spec, args.text(i)); !problem.empty()) {
            return problem;
        }
    }
    return entry.check ? entry.check(args) : std::string();
}

}  // namespace

ParsedScript ParseScript(std::string_view text, const CommandTable& table) {
    ParsedScript result;
    bool pastStart = false;  // a command other than a starting-save one has been seen
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) {
            // A last line without a newline ends at the end of the text; `pos` then becomes size +
            // 1, which ends the loop.
            eol = text.size();
        }
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        // A comment starts with a word beginning with '#'; inside a word ("Type#2.field") it is
        // part of the word.
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The i == 0 test also keeps line[i - 1] from reading before the start of the line.
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line = line.substr(0, i);
                break;
            }
        }
        std::vector<std::string> words = SplitWords(line);
        if (words.empty()) {
            continue;
        }
        std::size_t used = 0;
        const CommandEntry* entry = table.match(words, used);
        if (entry == nullptr) {
            result.errors.push_back({lineNumber, "unknown command " + Quoted(words.front())});
            continue;
        }
        // The first `used` words are the command itself, which may be more than one word; the
        // arguments begin right after them.
        CommandArgs args({words.begin() + static_cast<std::ptrdiff_t>(used), words.end()});
        std::string problem = CheckLine(table, *entry, args);
        if (problem.empty() && entry->beforeStart && pastStart) {
            problem = Quoted(entry->word) + " must come before every other command";
        }
        // A known command counts even when its own arguments are bad, so a starting-save line
        // after it is still reported as too late. An unknown command has already left the loop
        // body and does not count.
        pastStart = pastStart || !entry->beforeStart;
        if (!problem.empty()) {
            result.errors.push_back({lineNumber, problem});
            continue;
        }
        // The line keeps the pointer the table handed out, so that entry must live as long as the
        // parsed script.
        result.lines.push_back({lineNumber, entry, std::move(args)});
    }
    return result;
}

}  // namespace app::script
