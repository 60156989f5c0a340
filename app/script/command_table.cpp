/*
 * Parses the shapes of script commands, keeps the commands in a table and finds the one a script
 * line calls for. CommandTable::add turns each shape text into ArgumentSpecs held in a vector
 * parallel to the entries, so an entry's position ties the two together. Commands builds the
 * shared table on first use from the families' entries. For a line, match picks the entry, specs
 * gives its parsed shape, and CommandArgs reads the words back as numbers or joined text.
 */
#include "app/script/command_table.h"

#include <cctype>
#include <cmath>
#include <ostream>
#include <sstream>

#include "app/script/script_number.h"

namespace app::script {
namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

ArgumentSpec ParseToken(std::string token) {
    ArgumentSpec spec;
    // Markers come off from the outside in: "[TEXT...]" loses its brackets, then its dots, and
    // ends as TEXT with both optional and rest set.
    if (token.size() >= 2 && token.front() == '[' && token.back() == ']') {
        spec.optional = true;
        token = token.substr(1, token.size() - 2);
    }
    if (token.size() > 3 && token.ends_with("...")) {
        spec.rest = true;
        token.resize(token.size() - 3);
    }
    if (token.empty()) {
        throw std::invalid_argument("empty argument in a command shape");
    }
    if (const auto colon = token.find(':'); colon != std::string::npos) {
        const std::string kind = token.substr(colon + 1);
        spec.name = token.substr(0, colon);
        if (kind == "count") {
            spec.kind = ArgumentSpec::Kind::Count;
        } else if (kind == "seconds") {
            spec.kind = ArgumentSpec::Kind::Seconds;
        } else if (kind == "number") {
            spec.kind = ArgumentSpec::Kind::Number;
        } else {
            throw std::invalid_argument("unknown argument kind '" + kind + "'");
        }
        return spec;
    }
    spec.name = token;
    if (token.find('|') != std::string::npos) {
        spec.kind = ArgumentSpec::Kind::Choice;
        std::string::size_type from = 0;
        // For "ok|fail" the first pass takes "ok" and moves from to 3; the second finds no further
        // bar, takes "fail" and sets from to 8, past the size of 7.
        while (from <= token.size()) {
            const auto bar = std::min(token.find('|', from), token.size());
            spec.choices.push_back(token.substr(from, bar - from));
            from = bar + 1;
        }
    }
    return spec;
}

}  // namespace

void BadArgument(const std::string& message) {
    throw ScriptFailure(2, message);
}

// text(i) throws std::out_of_range when the word is missing, so a handler tests has(i) before
// reading an optional argument.
double CommandArgs::number(std::size_t i) const {
    double value = 0.0;
    ParseScriptNumber(text(i), value);
    return value;
}

long CommandArgs::count(std::size_t i) const {
    return static_cast<long>(number(i));
}

std::string CommandArgs::rest(std::size_t i) const {
    std::string joined;
    for (std::size_t k = i; k < words_.size(); ++k) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += words_[k];
    }
    return joined;
}

std::vector<ArgumentSpec> ParseShape(std::string_view shape) {
    std::vector<ArgumentSpec> specs;
    for (std::string& token : Words(shape)) {
        if (!specs.empty() && specs.back().rest) {
            throw std::invalid_argument("nothing may follow a rest-of-line argument");
        }
        ArgumentSpec spec = ParseToken(std::move(token));
        // Looking at the previous spec is enough, because each earlier token passed the same test:
        // "A [B]" is accepted, "[A] B" is refused.
        if (!spec.optional && !specs.empty() && specs.back().optional) {
            throw std::invalid_argument("a required argument after an optional one");
        }
        specs.push_back(std::move(spec));
    }
    return specs;
}

void CommandTable::add(CommandEntry entry) {
    if (entry.word.empty() || find(entry.word) != nullptr) {
        throw std::invalid_argument("command word '" + entry.word + "' is empty or taken");
    }
    // Parsing comes first: a malformed shape throws before either vector has grown, so the two
    // stay in step.
    specs_.push_back(ParseShape(entry.shape));
    entries_.push_back(std::move(entry));
}

const CommandEntry* CommandTable::find(std::string_view word) const {
    for (const CommandEntry& entry : entries_) {
        if (entry.word == word) {
            return &entry;
        }
    }
    return nullptr;
}

const CommandEntry* CommandTable::match(const std::vector<std::string>& words,
                                        std::size_t& used) const {
    const CommandEntry* best = nullptr;
    std::size_t bestWords = 0;
    // For "dialog input hello" the entry "dialog" matches one word and "dialog input" two, so the
    // latter wins with used = 2, whatever their order in the table. With no match used is 0.
    for (const CommandEntry& entry : entries_) {
        const std::vector<std::string> entryWords = Words(entry.word);
        if (entryWords.size() <= bestWords || entryWords.size() > words.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < entryWords.size() && same; ++i) {
            same = entryWords[i] == words[i];
        }
        if (same) {
            best = &entry;
            bestWords = entryWords.size();
        }
    }
    used = bestWords;
    return best;
}

const std::vector<ArgumentSpec>& CommandTable::specs(const CommandEntry& entry) const {
    // The index is the distance from the first entry, so entry must be a reference into this
    // table, as match and find hand out, not a copy.
    return specs_.at(static_cast<std::size_t>(&entry - entries_.data()));
}

std::string CommandTable::usage(const CommandEntry& entry) {
    std::string text = entry.word;
    for (std::string token : Words(entry.shape)) {
        if (const auto colon = token.find(':'); colon != std::string::npos) {
            auto end = colon + 1;
            // Only lowercase letters go with the colon, so a closing bracket stays: "[S:seconds]"
            // becomes "[S]". The cast is needed because islower is undefined for negative char
            // values.
            while (end < token.size() && std::islower(static_cast<unsigned char>(token[end]))) {
                ++end;
            }
            token.erase(colon, end - colon);
        }
        text += ' ';
        text += token;
    }
    return text;
}

const CommandTable& Commands() {
    // The order of these calls is also the order of the help lines. A word added by two families
    // makes add throw out of the call that builds the table.
    static const CommandTable table = [] {
        CommandTable t;
        AddPrefsCommands(t);
        AddFlowCommands(t);
        AddInputCommands(t);
        AddWorldCommands(t);
        AddPlayerCarCommands(t);
        AddCarCommands(t);
        AddAdCommands(t);
        AddDeviceCommands(t);
        AddWindowCommands(t);
        return t;
    }();
    return table;
}

void PrintCommandTable(std::ostream& out) {
    for (const CommandEntry& entry : Commands().entries()) {
        out << CommandTable::usage(entry) << '\t' << entry.help << '\n';
    }
}

}  // namespace app::script
