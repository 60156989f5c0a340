/*
 * Replays the lines the log already holds to the error stream, then installs the same printing
 * function for later lines, as either the filtered output or the record output.
 */
#include "app/play_log.h"

#include <ostream>

namespace app {

void ConnectPlayLog(engine::Log& log, const PlayOptions& options, std::ostream& err) {
    const engine::LogLevel level =
        options.deviceLog && !options.logLevelGiven ? engine::LogLevel::Info : options.logLevel;
    // Holds the stream by reference, so the stream must outlive the log's use of this function.
    auto print = [&err, level](const engine::LogRecord& record) {
        if (record.level >= level) {
            err << engine::logLevelName(record.level) << ": " << record.text << '\n';
        }
    };
    // Lines written before the log was connected (opening the save, say) come first.
    for (const engine::LogRecord& record : log.records()) {
        if (record.passedFilter || !options.deviceLog) {
            print(record);
        }
    }
    if (options.deviceLog) {
        log.setOutput(print);
    } else {
        log.setRecordOutput(print);
    }
}

}  // namespace app
