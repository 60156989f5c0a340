#include "app/prefs_command.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace app {
namespace {

// Opening the store reports a damaged file through the log; show those lines.
void ShowProblems(engine::Log& log, std::ostream& err) {
    log.setFilter(engine::LogFilter::WarningsAndWorse);
    log.setOutput([&err](const engine::LogRecord& record) {
        err << engine::logLevelName(record.level) << ": " << record.text << '\n';
    });
}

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
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

int Saved(engine::Prefs& prefs, std::ostream& err) {
    prefs.save();
    if (prefs.hasUnsavedChanges()) {
        err << "driftyard: the preferences could not be saved\n";
        return 1;
    }
    return 0;
}

}  // namespace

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

int ListPrefs(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    engine::Log log;
    ShowProblems(log, err);
    engine::Prefs prefs(log, dataDir);
    for (const std::string& key : prefs.keys()) {
        const auto type = prefs.typeOf(key);
        const auto value = prefs.value(key);
        if (!type || !value) {
            continue;
        }
        out << PrefLine(key, std::string(engine::prefTypeName(*type)),
                        engine::Prefs::valueText(*value))
            << '\n';
    }
    return 0;
}

int GetPref(const std::filesystem::path& dataDir, const std::string& key, std::ostream& out,
            std::ostream& err) {
    engine::Log log;
    ShowProblems(log, err);
    engine::Prefs prefs(log, dataDir);
    const auto value = prefs.value(key);
    if (!value) {
        err << "no saved preference '" << key << "'\n";
        return 1;
    }
    out << engine::Prefs::valueText(*value) << '\n';
    return 0;
}

int SetPref(const std::filesystem::path& dataDir, const std::string& key, const std::string& type,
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
    engine::Log log;
    ShowProblems(log, err);
    engine::Prefs prefs(log, dataDir);
    prefs.deleteKey(key);
    return Saved(prefs, err);
}

}  // namespace app
