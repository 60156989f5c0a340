#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

// "log", "warning", "error", "exception".
std::string_view logLevelName(LogLevel level);
// Accepts the names above (any case) and "info"; empty when unknown.
std::optional<LogLevel> parseLogLevel(std::string_view name);

enum class LogFilter { EveryMessage, WarningsAndWorse };

struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string text;
    int frame = 0;
    bool passedFilter = true;
};

// The engine's log. Every message is recorded (level, text, frame, whether it passed the
// filter) so tests can assert on exact texts; messages that pass the filter also go to the
// output callback. Safe to call from any thread.
class Log {
  public:
    using Output = std::function<void(const LogRecord&)>;

    // Oldest records are dropped beyond this many, so a long run cannot grow without bound.
    static constexpr std::size_t kDefaultCapacity = 100000;

    explicit Log(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    void setFilter(LogFilter filter);
    LogFilter filter() const;
    bool passes(LogLevel level) const;

    // The frame number stamped on later records; the engine sets it each frame.
    void setFrame(int frame);
    int frame() const;

    // Called (under the log's lock, so it must not log) for each message that passes the
    // filter.
    void setOutput(Output output);
    // Called (under the lock too) for every message, whether it passed the filter or not, so a
    // tool can show what the game's filter hides.
    void setRecordOutput(Output output);

    void write(LogLevel level, std::string_view text);
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void exception(std::string_view text) { write(LogLevel::Exception, text); }

    // Composite-formatted variants: log.info("{0} took {1:F1} s", name, seconds).
    template <typename A, typename... Rest>
    void info(std::string_view format, const A& a, const Rest&... rest) {
        writeFormatted(LogLevel::Info, format, a, rest...);
    }
    template <typename A, typename... Rest>
    void warning(std::string_view format, const A& a, const Rest&... rest) {
        writeFormatted(LogLevel::Warning, format, a, rest...);
    }
    template <typename A, typename... Rest>
    void error(std::string_view format, const A& a, const Rest&... rest) {
        writeFormatted(LogLevel::Error, format, a, rest...);
    }
    template <typename A, typename... Rest>
    void exception(std::string_view format, const A& a, const Rest&... rest) {
        writeFormatted(LogLevel::Exception, format, a, rest...);
    }

    // The capture for tests.
    std::vector<LogRecord> records() const;
    std::vector<LogRecord> records(LogLevel level) const;
    std::size_t count(LogLevel level) const;
    // Whether a record of this level has exactly this text / contains this text.
    bool contains(LogLevel level, std::string_view text) const;
    bool containsSubstring(LogLevel level, std::string_view part) const;
    void clear();

  private:
    template <typename... Args>
    void writeFormatted(LogLevel level, std::string_view format, const Args&... args) {
        std::string text;
        try {
            text = formatComposite(format, args...);
        } catch (const FormatError& e) {
            // A bad format still logs something useful rather than throwing from a log call.
            text = std::string(format) + " [" + e.what() + "]";
        }
        write(level, text);
    }

    mutable std::mutex mutex_;
    std::deque<LogRecord> records_;
    std::size_t capacity_;
    LogFilter filter_ = LogFilter::EveryMessage;
    int frame_ = 0;
    Output output_;
    Output recordOutput_;
};

}  // namespace engine
