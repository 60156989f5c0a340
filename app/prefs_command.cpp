#include "app/prefs_command.h"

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

}  // namespace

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
        out << key << '\t' << engine::prefTypeName(*type) << '\t'
            << engine::Prefs::valueText(*value) << '\n';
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

}  // namespace app
