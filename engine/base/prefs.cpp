#include "engine/base/prefs.h"

#include <unistd.h>

#include <cassert>
#include <cmath>
#include <system_error>

#include "engine/base/files.h"
#include "engine/base/format.h"
#include "engine/base/json.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kFormatVersion = 1;

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

}  // namespace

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

Prefs::Prefs(Log& log) : log_(log), ownerThread_(std::this_thread::get_id()) {}

Prefs::Prefs(Log& log, fs::path directory)
    : log_(log), directory_(std::move(directory)), ownerThread_(std::this_thread::get_id()) {
    open();
}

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

void Prefs::checkThread() const {
    if (std::this_thread::get_id() != ownerThread_) {
        log_.error("Preferences used from a thread other than the main thread.");
        assert(false && "Preferences are main-thread only");
    }
}

void Prefs::open() {
    values_.clear();
    dirty_ = false;
    fileIsGood_ = false;
    if (!directory_) {
        values_ = savedSnapshot_;
        return;
    }
    const fs::path file = filePath();
    std::error_code ec;
    const bool fileExists = fs::exists(file, ec);
    if (fileExists) {
        if (tryLoad(file, "")) {
            fileIsGood_ = true;
            return;
        }
        // Keep the damaged file for inspection; it must never become the backup.
        const fs::path aside = withSuffix(file, ".corrupt");
        fs::rename(file, aside, ec);
    }
    if (fs::exists(backupPath(), ec)) {
        if (tryLoad(backupPath(), " backup")) {
            if (!fileExists) {
                log_.warning("Preferences file " + file.string() +
                             " is missing; starting from its backup.");
            }
            return;
        }
    }
    values_.clear();
}

bool Prefs::tryLoad(const fs::path& path, std::string_view label) {
    try {
        values_ = deserialize(readWholeFile(path));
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
    dirty_ = false;
}

void Prefs::relaunch() {
    checkThread();
    close();
    open();
}

std::optional<PrefValue> Prefs::value(std::string_view key) const {
    checkThread();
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

void Prefs::deleteKey(std::string_view key) {
    checkThread();
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void Prefs::deleteAll() {
    checkThread();
    values_.clear();
    dirty_ = true;
}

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
    out += std::to_string(kFormatVersion);
    out += ",\"entries\":[";
    bool first = true;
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

std::map<std::string, PrefValue, std::less<>> Prefs::deserialize(std::string_view text) {
    const Json root = parseJson(text);
    if (!root.is_object() || !root.contains("entries") || !root["entries"].is_array()) {
        throw JsonError("Preferences file has no entry list.");
    }
    std::map<std::string, PrefValue, std::less<>> out;
    for (const Json& entry : root["entries"]) {
        std::string key;
        std::string type;
        if (readString(entry, "key", key) != FieldRead::Read ||
            readString(entry, "type", type) != FieldRead::Read || !entry.contains("value")) {
            throw JsonError("Preferences entry is incomplete: " + dumpCompact(entry));
        }
        const Json& value = entry["value"];
        if (type == "int") {
            const auto v = intFromJson(value);
            if (!v) {
                throw JsonError("Preference " + key + " is not an int.");
            }
            out[key] = *v;
        } else if (type == "float") {
            const auto v = floatFromJson(value);
            if (!v) {
                throw JsonError("Preference " + key + " is not a float.");
            }
            out[key] = *v;
        } else if (type == "string" && value.is_string()) {
            out[key] = value.get<std::string>();
        } else {
            throw JsonError("Preference " + key + " has an unknown type or value.");
        }
    }
    return out;
}

void Prefs::save() {
    checkThread();
    if (!directory_) {
        savedSnapshot_ = values_;
        dirty_ = false;
        ++flushCount_;
        return;
    }
    try {
        const fs::path file = filePath();
        const std::string text = serialize();
        // Keep the current good file as the backup: a hard link, swapped in atomically.
        if (fileIsGood_) {
            const fs::path staged = withSuffix(backupPath(), ".new");
            ::unlink(staged.c_str());
            if (::link(file.c_str(), staged.c_str()) == 0) {
                if (::rename(staged.c_str(), backupPath().c_str()) != 0) {
                    ::unlink(staged.c_str());
                }
            }
        }
        writeFileAtomically(file, text);
        fileIsGood_ = true;
        dirty_ = false;
        ++flushCount_;
    } catch (const std::exception& e) {
        log_.error(std::string("Preferences could not be saved: ") + e.what());
    }
}

}  // namespace engine
