/*
 * Keeps typed values in a map that is loaded from a JSON file when the store opens and written
 * back whole on save. Opening tries the main file, then the backup, then starts empty; parse()
 * builds a separate result that tryLoad() moves into the members only once the whole text was
 * accepted. Setters and deletes change the map and mark it dirty, and closing saves a dirty store.
 * What parse() could not interpret in a newer file travels through the unknown members back into
 * serialize(). fileIsGood_ links loading to saving: it decides whether the file on disk may become
 * the backup.
 */
#include "engine/base/prefs.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <system_error>

#include "engine/base/files.h"
#include "engine/base/format.h"
#include "engine/base/json.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A file with a higher number gets the lenient path in parse(). serialize() writes the larger of
// this and the loaded version, so saving does not relabel a newer file as an older one.
constexpr int kFormatVersion = 1;

// Appends to the file name itself: "prefs.json" with ".bak" gives "prefs.json.bak", where the path
// operator / would start a new component.
fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

}  // namespace

// These texts go into the file and parse() compares against the same literals, so changing one
// would make existing version 1 files fail to load.
std::string_view prefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "string";
}

// The constructing thread becomes the owner that checkThread() accepts. Without a directory there
// is nothing to open, so the map starts empty.
Prefs::Prefs(Log& log) : log_(log), ownerThread_(std::this_thread::get_id()) {}

Prefs::Prefs(Log& log, fs::path directory, Access access)
    : log_(log),
      directory_(std::move(directory)),
      access_(access),
      ownerThread_(std::this_thread::get_id()) {
    open();
}

// An exception leaving a destructor would terminate the process, so whatever close() lets through
// ends here as a log line.
Prefs::~Prefs() {
    try {
        close();
    } catch (const std::exception& e) {
        log_.error(std::string("Preferences could not be saved on close: ") + e.what());
    }
}

fs::path Prefs::filePath() const {
    return directory_ ? *directory_ / std::string(kFileName) : fs::path();
}

fs::path Prefs::backupPath() const {
    return directory_ ? withSuffix(filePath(), ".bak") : fs::path();
}

// The log line appears in every build, but the assert stops the program only where asserts are
// enabled; elsewhere the call carries on.
void Prefs::checkThread() const {
    if (std::this_thread::get_id() != ownerThread_) {
        log_.error("Preferences used from a thread other than the main thread.");
        assert(false && "Preferences are main-thread only");
    }
}

// Resets all state that comes from the file, because relaunch() runs this on a used store. The
// flush count and the kill switch are left alone and so survive a relaunch.
void Prefs::open() {
    values_.clear();
    unknownMembers_ = Json::object();
    unknownEntries_.clear();
    fileVersion_ = kFormatVersion;
    dirty_ = false;
    fileIsGood_ = false;
    mainFileDamaged_ = false;
    if (!directory_) {
        // The snapshot plays the part of the file, so an in-memory relaunch gets back what the
        // last save() stored.
        values_ = savedSnapshot_;
        return;
    }
    const bool readOnly = access_ == Access::ReadOnly;
    const fs::path file = filePath();
    std::error_code ec;
    if (!readOnly) {
        removeStrayTemporaries();
    }
    const bool fileExists = fs::exists(file, ec);
    if (fileExists) {
        // Success returns before the backup is looked at. When loading goes on to the backup,
        // fileIsGood_ stays false, so the next save writes a new main file without replacing that
        // backup.
        if (tryLoad(file, "")) {
            fileIsGood_ = true;
            return;
        }
        mainFileDamaged_ = true;
        // Keep the damaged file for inspection; it must never become the backup.
        if (!readOnly) {
            setAside(file);
        }
    }
    std::string from = "an empty save";
    if (fs::exists(backupPath(), ec)) {
        if (tryLoad(backupPath(), " backup")) {
            if (!fileExists) {
                log_.warning("Preferences file " + file.string() +
                             " is missing; starting from its backup.");
            }
            // dirty_ stays false after starting from the backup: closing without a write creates
            // no main file, and the next open reads the backup again.
            from = "its backup " + backupPath().string();
        } else if (!readOnly) {
            // The next save would replace it: keep it as well.
            setAside(backupPath());
        }
    }
    if (mainFileDamaged_) {
        log_.error("Preferences start from " + from + ".");
    }
}

void Prefs::removeStrayTemporaries() {
    // What a save killed half-way leaves: "prefs.json.<random>.tmp" and
    // "prefs.json.bak.<pid>.new". The data folder serves one game, so none is in use.
    const std::string name(kFileName);
    std::error_code ec;
    // Paths are collected first and removed after the walk, because it is unspecified whether a
    // directory iterator notices entries deleted while it runs.
    std::vector<fs::path> strays;
    for (const auto& entry : fs::directory_iterator(*directory_, ec)) {
        const std::string n = entry.path().filename().string();
        if ((n.starts_with(name + ".") && n.ends_with(".tmp")) ||
            (n.starts_with(name + ".bak.") && n.ends_with(".new"))) {
            strays.push_back(entry.path());
        }
    }
    for (const fs::path& stray : strays) {
        fs::remove(stray, ec);
    }
}

fs::path Prefs::setAside(const fs::path& damaged) {
    // Numbered after the highest number present, so no damaged file replaces another.
    const std::string prefix = std::string(kFileName) + ".corrupt-";
    // Pairs compare by number first, so 10 sorts after 9, which plain name order would reverse.
    // With 9 and 10 present the next file gets 11.
    std::vector<std::pair<long, fs::path>> kept;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(*directory_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) {
            // A name whose suffix is not a positive number is skipped, so it neither affects the
            // numbering nor gets pruned.
            if (const auto n = parseIntText(std::string_view(name).substr(prefix.size()));
                n && *n > 0) {
                kept.emplace_back(static_cast<long>(*n), entry.path());
            }
        }
    }
    std::sort(kept.begin(), kept.end());
    const long next = kept.empty() ? 1 : kept.back().first + 1;
    const fs::path aside = *directory_ / (prefix + std::to_string(next));
    fs::rename(damaged, aside, ec);
    if (ec) {
        log_.error("Damaged preferences file " + damaged.string() +
                   " could not be set aside: " + ec.message());
        // The damaged file keeps its name here. fileIsGood_ is still false, so the next save does
        // not link it as the backup.
        return {};
    }
    log_.error("Damaged preferences file " + damaged.string() + " was set aside as " +
               aside.string() + ".");
    kept.emplace_back(next, aside);
    // With files 1 to 10 present, the new one is 11, the list holds eleven and number 1 goes. The
    // list entry is dropped even if the removal fails, so the loop ends.
    while (kept.size() > static_cast<std::size_t>(kMaxCorruptFiles)) {
        fs::remove(kept.front().second, ec);
        kept.erase(kept.begin());
    }
    return aside;
}

// Problems that concern single keys are logged and the load still succeeds; only an exception
// counts as damage. The label brings its own leading space, giving "Preferences backup file".
bool Prefs::tryLoad(const fs::path& path, std::string_view label) {
    try {
        FileContents contents = parse(readWholeFile(path));
        for (const std::string& problem : contents.problems) {
            log_.error("Preferences" + std::string(label) + " file " + path.string() + ": " +
                       problem);
        }
        if (contents.version > kFormatVersion) {
            log_.warning("Preferences" + std::string(label) + " file " + path.string() +
                         " is of a newer format (" + std::to_string(contents.version) +
                         "); it was read as far as this build can, and what it does not know "
                         "is kept.");
        }
        values_ = std::move(contents.values);
        // Remembered so that serialize() can keep a newer file's version number.
        fileVersion_ = contents.version;
        unknownMembers_ = std::move(contents.unknownMembers);
        unknownEntries_ = std::move(contents.unknownEntries);
        return true;
    } catch (const std::exception& e) {
        log_.error("Preferences" + std::string(label) + " file " + path.string() +
                   " is damaged and was not loaded: " + e.what());
        values_.clear();
        return false;
    }
}

void Prefs::close() {
    if (dirty_ && !killBeforeSave_) {
        save();
    }
    // Cleared also when the save was skipped or did not succeed, so closing again does not try
    // once more.
    dirty_ = false;
}

// The order matters: open() clears the map, so pending writes have to reach the file or the
// snapshot first.
void Prefs::relaunch() {
    checkThread();
    close();
    open();
}

std::optional<PrefValue> Prefs::value(std::string_view key) const {
    checkThread();
    // The map's transparent comparison lets a string_view be looked up without building a
    // std::string.
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::int32_t Prefs::getInt(std::string_view key, std::int32_t defaultValue) const {
    checkThread();
    const auto it = values_.find(key);
    if (it != values_.end()) {
        // get_if gives null for another type, so nothing is converted: a key stored as the float
        // 2.0 returns the default here.
        if (const auto* v = std::get_if<std::int32_t>(&it->second)) {
            return *v;
        }
    }
    return defaultValue;
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
    checkThread();
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* v = std::get_if<float>(&it->second)) {
            return *v;
        }
    }
    return defaultValue;
}

// Returns a copy, so the result stays valid after the key is changed or deleted.
std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
    checkThread();
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second)) {
            return *v;
        }
    }
    return std::string(defaultValue);
}

bool Prefs::hasKey(std::string_view key) const {
    checkThread();
    return values_.find(key) != values_.end();
}

std::optional<PrefType> Prefs::typeOf(std::string_view key) const {
    checkThread();
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    // Relies on PrefValue listing its types in the order of PrefType: index 0 is Int, 1 is Float,
    // 2 is String. Reordering either one breaks this cast and the one in serialize().
    return static_cast<PrefType>(it->second.index());
}

void Prefs::set(std::string_view key, PrefValue value) {
    checkThread();
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    // Set even when the new value equals the old one, so rewriting the same value still causes a
    // save on close.
    dirty_ = true;
}

void Prefs::setInt(std::string_view key, std::int32_t value) {
    set(key, value);
}
void Prefs::setFloat(std::string_view key, float value) {
    set(key, value);
}
void Prefs::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

// Looks in the unknown entries too; otherwise a key kept from a newer file would be written back
// by the next save. Deleting an absent key leaves dirty_ as it was.
void Prefs::deleteKey(std::string_view key) {
    checkThread();
    if (std::erase_if(unknownEntries_, [&](const Json& entry) {
            std::string name;
            return readString(entry, "key", name) == FieldRead::Read && name == key;
        }) > 0) {
        dirty_ = true;
    }
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

// Root members from a newer file stay, since they are not keys. The store becomes dirty even if it
// was already empty.
void Prefs::deleteAll() {
    checkThread();
    values_.clear();
    unknownEntries_.clear();
    dirty_ = true;
}

// The order comes from the map. Entries of unknown type are not in it, so they are not listed.
std::vector<std::string> Prefs::keys() const {
    checkThread();
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        out.push_back(key);
    }
    return out;
}

std::string Prefs::valueText(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int32_t>) {
                return formatInt(v);
            } else if constexpr (std::is_same_v<V, float>) {
                return formatFloat(v);
            } else {
                return v;
            }
        },
        value);
}

namespace {

// Whether text is well-formed UTF-8 (the JSON reader rejects anything else).
bool isValidUtf8(std::string_view text) {
    // The lead byte tells how many bytes follow and supplies the top bits; each following byte
    // adds six more. For C3 A9, extra is 1 and code starts at 3, then becomes (3 << 6) | 0x29 =
    // 0xE9.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last byte needed sits at i + extra, so a lone C3 at the end of the text fails here
        // before the loop can read past it.
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (cc & 0x3F);
        }
        // Indexed by extra, this rejects codes written longer than needed: C0 80 decodes to 0,
        // below the minimum 0x80. Surrogates and codes above 0x10FFFF fail as well.
        const std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

void appendJsonString(std::string& out, std::string_view text) {
    if (!isValidUtf8(text)) {
        // Rare: let the JSON library replace the broken bytes so the file stays readable.
        out += dumpCompact(Json(std::string(text)));
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0x0F]);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

}  // namespace

// Written by hand rather than through a JSON tree: a full flush of thousands of keys has to
// stay within a couple of milliseconds.
std::string Prefs::serialize() const {
    std::string out;
    out.reserve(64 + values_.size() * 48);
    out += "{\"version\":";
    out += std::to_string(std::max(kFormatVersion, fileVersion_));
    for (const auto& [name, member] : unknownMembers_.items()) {
        out.push_back(',');
        appendJsonString(out, name);
        out.push_back(':');
        out += dumpCompact(member);
    }
    out += ",\"entries\":[";
    // Shared by both loops, so a comma also separates the last unknown entry from the first known
    // value.
    bool first = true;
    for (const Json& entry : unknownEntries_) {
        std::string key;
        readString(entry, "key", key);
        if (values_.contains(key)) {
            continue;  // this build wrote the key since: its value holds
        }
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out += dumpCompact(entry);
    }
    for (const auto& [key, value] : values_) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out += "{\"key\":";
        appendJsonString(out, key);
        out += ",\"type\":\"";
        out += prefTypeName(static_cast<PrefType>(value.index()));
        out += "\",\"value\":";
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            out += std::to_string(*i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            // Shortest float text; non-finite values as the strings the reader accepts.
            if (*f == 0.0f && std::signbit(*f)) {
                out += "-0.0";  // "-0" would read back as the integer 0
            } else if (std::isfinite(*f)) {
                out += formatFloat(*f);
            } else {
                appendJsonString(out, formatFloat(*f));
            }
        } else {
            appendJsonString(out, std::get<std::string>(value));
        }
        out.push_back('}');
    }
    out += "]}\n";
    return out;
}

// Returns the values alone: repeated or out-of-range keys raise no error here, and their messages
// are dropped.
std::map<std::string, PrefValue, std::less<>> Prefs::deserialize(std::string_view text) {
    return parse(text).values;
}

Prefs::FileContents Prefs::parse(std::string_view text) {
    FileContents out;
    const Json root = parseJson(text, &out.problems);
    // The checks run left to right, so "entries" is looked up only in an object and indexed only
    // when present.
    if (!root.is_object() || !root.contains("entries") || !root["entries"].is_array()) {
        throw JsonError("Preferences file has no entry list.");
    }
    // A missing or unreadable version leaves the default of 1, so such a file is read by the
    // strict rules.
    if (const auto it = root.find("version"); it != root.end()) {
        if (const auto version = intFromJson(*it)) {
            out.version = *version;
        }
    }
    const bool newer = out.version > kFormatVersion;
    for (const auto& [name, member] : root.items()) {
        if (name != "version" && name != "entries") {
            // serialize() writes version and entries itself; copying them here as well would put
            // them in the file twice.
            out.unknownMembers[name] = member;
        }
    }
    for (const Json& entry : root["entries"]) {
        std::string key;
        std::string type;
        if (readString(entry, "key", key) != FieldRead::Read ||
            readString(entry, "type", type) != FieldRead::Read || !entry.contains("value")) {
            // In a newer file an incomplete entry is kept for writing back. In a current one it
            // throws, which rejects the whole file and sends open() to the backup.
            if (newer) {
                out.unknownEntries.push_back(entry);
                continue;
            }
            throw JsonError("Preferences entry is incomplete: " + jsonExcerpt(entry));
        }
        const Json& value = entry["value"];
        std::optional<PrefValue> read;
        if (type == "int" && value.is_number()) {
            if (const auto v = intFromJson(value)) {
                read = *v;
            } else if (value.is_number_integer()) {
                out.problems.push_back("Preference " + key + " is out of the int range (" +
                                       jsonExcerpt(value) + "); it reads as absent.");
                continue;
            }
        } else if (type == "float" && (value.is_number() || value.is_string())) {
            if (const auto v = floatFromJson(value)) {
                read = *v;
            } else if (value.is_number()) {
                out.problems.push_back("Preference " + key + " is out of the float range (" +
                                       jsonExcerpt(value) + "); it reads as absent.");
                continue;
            }
        } else if (type == "string" && value.is_string()) {
            read = value.get<std::string>();
        } else if (newer && type != "int" && type != "float" && type != "string") {
            out.unknownEntries.push_back(entry);
            continue;
        }
        // Reached for a known type with the wrong kind of value, even in a newer file, and for an
        // unknown type in a current one.
        if (!read) {
            throw JsonError("Preference " + key +
                            (type == "int"     ? " is not an int."
                             : type == "float" ? " is not a float."
                                               : " has an unknown type or value."));
        }
        if (out.values.contains(key)) {
            out.problems.push_back("Preference " + key + " is listed twice; the last one holds.");
        }
        out.values[key] = std::move(*read);
    }
    return out;
}

// On a write failure or a read-only refusal dirty_ stays set and the flush count does not move, so
// a later save() can try again.
void Prefs::save() {
    checkThread();
    if (!directory_) {
        savedSnapshot_ = values_;
        dirty_ = false;
        ++flushCount_;
        return;
    }
    if (access_ == Access::ReadOnly) {
        log_.error("Preferences opened read-only were not saved.");
        return;
    }
    try {
        const fs::path file = filePath();
        // Built before any file is touched, so an exception while serialising leaves both the main
        // file and the backup as they were.
        const std::string text = serialize();
        // Keep the current good file as the backup: a hard link, swapped in atomically.
        if (fileIsGood_) {
            const fs::path staged =
                withSuffix(backupPath(), "." + std::to_string(::getpid()) + ".new");
            ::unlink(staged.c_str());
            // link() fails if the staged name exists, hence the unlink before it. If linking fails
            // for another reason, the save goes on and the older backup stays.
            if (::link(file.c_str(), staged.c_str()) == 0) {
                ::rename(staged.c_str(), backupPath().c_str());
                // rename() leaves both names when the backup already is this file (a save
                // that failed after linking it): the staged name must still go.
                ::unlink(staged.c_str());
            }
        }
        // Must replace the file by renaming, not write into it: after the link above, the backup
        // and the main name share the same data, and writing in place would change both.
        writeFileAtomically(file, text);
        // Holds from here on even if the session began with a damaged or missing file, so the next
        // save turns this one into the backup.
        fileIsGood_ = true;
        dirty_ = false;
        ++flushCount_;
    } catch (const std::exception& e) {
        log_.error(std::string("Preferences could not be saved: ") + e.what());
    }
}

}  // namespace engine
