#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "engine/base/json.h"
#include "engine/base/log.h"

namespace engine {

enum class PrefType { Int, Float, String };

// "int", "float", "string".
std::string_view prefTypeName(PrefType type);

using PrefValue = std::variant<std::int32_t, float, std::string>;

// The preferences store: one namespace of int, float and string values under string keys.
// Writes are visible to reads at once; save() writes the whole store to "prefs.json" in its
// directory, crash-safely (new file, flushed to disk, renamed over the old one), keeping the
// previous good file as "prefs.json.bak". Opening a truncated or corrupt file logs an error
// and starts from the last good copy (or empty); each damaged file is kept aside under its own
// name, "prefs.json.corrupt-<n>" (the newest kMaxCorruptFiles), and never becomes the backup.
// A number out of its type's range is an error for that key alone (the key reads as absent);
// a file of a newer format is read as far as it goes and its unknown parts are written back
// unchanged. Main thread only.
class Prefs {
  public:
    static constexpr std::string_view kFileName = "prefs.json";
    static constexpr int kMaxCorruptFiles = 10;

    // ReadOnly opens the file as the game would read it but changes nothing on disk: a
    // damaged file is reported and left in place, and save() refuses.
    enum class Access { ReadWrite, ReadOnly };

    // An in-memory store (no file); save() still counts flushes and keeps a saved snapshot.
    explicit Prefs(Log& log);
    // A store backed by kFileName in 'directory' (created on the first save).
    Prefs(Log& log, std::filesystem::path directory, Access access = Access::ReadWrite);
    // Closing saves unsaved writes, unless the "kill before save" switch is on.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Reads return the caller's default when the key is absent or holds another type; the
    // default is never stored.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    bool hasKey(std::string_view key) const;
    std::optional<PrefType> typeOf(std::string_view key) const;
    std::optional<PrefValue> value(std::string_view key) const;

    // A set replaces both the value and the type.
    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Every key, sorted.
    std::vector<std::string> keys() const;
    // The value as text: ints in decimal, floats in their shortest text, strings as they are.
    static std::string valueText(const PrefValue& value);

    // Writes the whole store. A write failure is logged and leaves the old file in place.
    void save();
    int flushCount() const { return flushCount_; }
    bool hasUnsavedChanges() const { return dirty_; }

    // Test switch: when on, closing the store (destructor or relaunch()) drops unsaved writes,
    // as a killed process would.
    void setKillBeforeSave(bool kill) { killBeforeSave_ = kill; }
    // Closes and reopens the store as the next launch would see it: unsaved writes are saved
    // first, or dropped when "kill before save" is on.
    void relaunch();

    bool inMemory() const { return !directory_.has_value(); }
    // Whether opening found the main file damaged (it was set aside, unless read-only).
    bool mainFileDamaged() const { return mainFileDamaged_; }
    std::filesystem::path filePath() const;
    std::filesystem::path backupPath() const;

    // Serialised form used by the file (exposed for tests and tools).
    std::string serialize() const;
    // Parses the serialised form; throws JsonError or EngineError when it is not valid.
    static std::map<std::string, PrefValue, std::less<>> deserialize(std::string_view text);

    // A parsed file: the values, what the reader noticed on the way (one message each), and
    // what this build does not understand, kept to be written back.
    struct FileContents {
        std::map<std::string, PrefValue, std::less<>> values;
        std::vector<std::string> problems;
        int version = 1;
        Json unknownMembers = Json::object();  // root members other than version and entries
        std::vector<Json> unknownEntries;      // entries of a newer format
    };
    // Throws JsonError or EngineError when the text is not a usable preferences file.
    static FileContents parse(std::string_view text);

  private:
    void open();
    bool tryLoad(const std::filesystem::path& path, std::string_view label);
    // Removes the temporary files of saves that were killed half-way.
    void removeStrayTemporaries();
    // Renames a damaged file to the next "prefs.json.corrupt-<n>" and prunes the oldest.
    std::filesystem::path setAside(const std::filesystem::path& damaged);
    void close();
    void checkThread() const;
    void set(std::string_view key, PrefValue value);

    Log& log_;
    std::optional<std::filesystem::path> directory_;
    Access access_ = Access::ReadWrite;
    std::map<std::string, PrefValue, std::less<>> values_;
    // From a newer build's file: written back as read.
    int fileVersion_ = 1;
    Json unknownMembers_ = Json::object();
    std::vector<Json> unknownEntries_;
    bool mainFileDamaged_ = false;
    // In-memory mode: what the last save() wrote, for relaunch().
    std::map<std::string, PrefValue, std::less<>> savedSnapshot_;
    // Whether the file on disk is a good copy that may become the backup.
    bool fileIsGood_ = false;
    bool dirty_ = false;
    bool killBeforeSave_ = false;
    int flushCount_ = 0;
    std::thread::id ownerThread_;
};

}  // namespace engine
