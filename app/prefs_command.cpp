/*
 * Lists, reads and edits saved preferences for the command line, each command opening its own
 * store on the data folder and turning the outcome into an exit status. The reading commands open
 * the store read-only and take no lock. Setting and deleting hold the folder lock while the store
 * is opened, changed and saved, and the status then depends on whether changes are still unsaved.
 * WritePref does the actual writing for SetPref and repeats its value check, because it can also
 * be called directly.
 */
#include "app/prefs_command.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>

#include "engine/base/error.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace app {
namespace {

// Opening the store reports a damaged file through the log; show those lines.
void ShowProblems(engine::Log& log, std::ostream& err) {
    // Must run before the Prefs constructor, or the lines logged while the store opens would not
    // reach `err`.
    log.setFilter(engine::LogFilter::WarningsAndWorse);
    log.setOutput([&err](const engine::LogRecord& record) {
        err << engine::logLevelName(record.level) << ": " << record.text << '\n';
    });
}

// from_chars stops at the first character it cannot use, so comparing ptr with end refuses "12x",
// and ec refuses a number outside 32 bits. "12x" still leaves 12 in `out`, so read it only after a
// true result.
bool ReadInt(const std::string& text, std::int32_t& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool ReadFloat(const std::string& text, float& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // from_chars accepts "inf" and "nan" as floats; isfinite is what turns them away.
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

constexpr int kDamagedSave = 3;

// The data folder's lock, waited for as long as a quick edit may wait; empty (reported) when a
// game keeps it.
std::optional<engine::FolderLock> LockForEdit(const std::filesystem::path& dataDir,
                                              std::ostream& err) {
    try {
        auto lock =
            engine::FolderLock::acquire(dataDir, std::chrono::milliseconds(kPrefsLockWaitMs));
        if (!lock) {
            err << "driftyard: " << AnotherGameMessage(dataDir) << '\n';
        }
        return lock;
    } catch (const engine::EngineError& e) {
        err << "driftyard: " << e.what() << '\n';
        // A timeout and a failure both give an empty lock with the message already printed, so
        // callers only return their status.
        return std::nullopt;
    }
}

int Saved(engine::Prefs& prefs, std::ostream& err) {
    prefs.save();
    // A failed save is recognised by the changes still pending after it.
    if (prefs.hasUnsavedChanges()) {
        err << "driftyard: the preferences could not be saved\n";
        return 1;
    }
    return 0;
}

}  // namespace

// "2147483648" is refused as an int because it is one above the 32-bit maximum, while any text,
// even an empty one, fits "string".
std::string PrefValueProblem(const std::string& type, const std::string& value) {
    std::int32_t i = 0;
    float f = 0.0f;
    if (type == "int") {
        return ReadInt(value, i) ? "" : "'" + value + "' is not a 32-bit whole number";
    }
    if (type == "float") {
        return ReadFloat(value, f) ? "" : "'" + value + "' is not a finite number";
    }
    if (type == "string") {
        return {};
    }
    return "unknown type '" + type + "' (int, float or string)";
}

std::string PrefLine(const std::string& key, const std::string& type, const std::string& value) {
    return key + '\t' + type + '\t' + value;
}

std::string AnotherGameMessage(const std::filesystem::path& dataDir) {
    return "another driftyard is using " + dataDir.string();
}

int ListPrefs(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    engine::Log log;
    ShowProblems(log, err);
    const engine::Prefs prefs(log, dataDir, engine::Prefs::Access::ReadOnly);
    for (const std::string& key : prefs.keys()) {
        const auto type = prefs.typeOf(key);
        const auto value = prefs.value(key);
        // Both lookups return optionals, so they are tested before being dereferenced, and a key
        // lacking either is left out of the list.
        if (!type || !value) {
            continue;
        }
        out << PrefLine(key, std::string(engine::prefTypeName(*type)),
                        engine::Prefs::valueText(*value))
            << '\n';
    }
    return prefs.mainFileDamaged() ? kDamagedSave : 0;
}

int GetPref(const std::filesystem::path& dataDir, const std::string& key, std::ostream& out,
            std::ostream& err) {
    engine::Log log;
    ShowProblems(log, err);
    const engine::Prefs prefs(log, dataDir, engine::Prefs::Access::ReadOnly);
    const auto value = prefs.value(key);
    if (!value) {
        err << "no saved preference '" << key << "'\n";
        // Damage outranks absence, so status 1 means the key is missing while the main file is
        // undamaged.
        return prefs.mainFileDamaged() ? kDamagedSave : 1;
    }
    out << engine::Prefs::valueText(*value) << '\n';
    return prefs.mainFileDamaged() ? kDamagedSave : 0;
}

int SetPref(const std::filesystem::path& dataDir, const std::string& key, const std::string& type,
            const std::string& value, std::ostream& err) {
    if (auto problem = PrefValueProblem(type, value); !problem.empty()) {
        err << "driftyard: " << problem << '\n';
        return 2;
    }
    // Checked input comes first so that a bad value fails at once instead of waiting for the lock.
    // The lock is a named local so that it lives until WritePref has saved.
    const auto lock = LockForEdit(dataDir, err);
    if (!lock) {
        return 2;
    }
    return WritePref(dataDir, key, type, value, err);
}

int WritePref(const std::filesystem::path& dataDir, const std::string& key, const std::string& type,
              const std::string& value, std::ostream& err) {
    if (auto problem = PrefValueProblem(type, value); !problem.empty()) {
        err << "driftyard: " << problem << '\n';
        return 2;
    }
    engine::Log log;
    ShowProblems(log, err);
    engine::Prefs prefs(log, dataDir);
    std::int32_t i = 0;
    float f = 0.0f;
    // The type and value passed the check above, so each read succeeds and serves to fill `i` or
    // `f`; the last branch is reached for "string" only.
    if (type == "int" && ReadInt(value, i)) {
        prefs.setInt(key, i);
    } else if (type == "float" && ReadFloat(value, f)) {
        prefs.setFloat(key, f);
    } else {
        prefs.setString(key, value);
    }
    return Saved(prefs, err);
}

int DeletePref(const std::filesystem::path& dataDir, const std::string& key, std::ostream& err) {
    // Taken before the store is opened, so another holder of the lock cannot change the files
    // between this read and the save.
    const auto lock = LockForEdit(dataDir, err);
    if (!lock) {
        return 2;
    }
    engine::Log log;
    ShowProblems(log, err);
    engine::Prefs prefs(log, dataDir);
    prefs.deleteKey(key);
    return Saved(prefs, err);
}

}  // namespace app
