/*
 * Records log messages in a bounded queue and passes them to two optional callbacks. A message
 * takes one path: write() stamps it with the current frame and the filter's verdict, runs the
 * callbacks, then stores it. The query methods scan that same queue, so they see just what has not
 * yet been dropped or cleared. One non-recursive mutex guards all of the state, so a locked method
 * must not call another locking method on the same log.
 */
#include "engine/base/log.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "log";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    // Reached just for a value outside the enumerators, such as one cast from an integer.
    return "log";
}

std::optional<LogLevel> parseLogLevel(std::string_view name) {
    std::string lower(name);
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "log" || lower == "info") {
        return LogLevel::Info;
    }
    if (lower == "warning") {
        return LogLevel::Warning;
    }
    if (lower == "error") {
        return LogLevel::Error;
    }
    if (lower == "exception") {
        return LogLevel::Exception;
    }
    return std::nullopt;
}

void Log::setFilter(LogFilter filter) {
    std::lock_guard lock(mutex_);
    filter_ = filter;
}

LogFilter Log::filter() const {
    std::lock_guard lock(mutex_);
    return filter_;
}

// Repeats the test in write() for callers outside the lock; write() cannot call this, as it would
// lock mutex_ twice.
bool Log::passes(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return filter_ == LogFilter::EveryMessage || level != LogLevel::Info;
}

void Log::setFrame(int frame) {
    std::lock_guard lock(mutex_);
    frame_ = frame;
}

int Log::frame() const {
    std::lock_guard lock(mutex_);
    return frame_;
}

void Log::setOutput(Output output) {
    std::lock_guard lock(mutex_);
    output_ = std::move(output);
}

void Log::setRecordOutput(Output output) {
    std::lock_guard lock(mutex_);
    recordOutput_ = std::move(output);
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // The verdict is fixed here, so a later setFilter() does not alter stored records.
    LogRecord record{level, std::string(text), frame_,
                     filter_ == LogFilter::EveryMessage || level != LogLevel::Info};
    if (record.passedFilter && output_) {
        output_(record);
    }
    if (recordOutput_) {
        recordOutput_(record);
    }
    // Must come before the trimming below: with capacity 0 the queue is empty, and pop_front() on
    // it would be undefined. The callbacks have already run by then.
    if (capacity_ == 0) {
        return;
    }
    if (records_.size() >= capacity_) {
        records_.pop_front();
    }
    // The move comes last because both callbacks read the record.
    records_.push_back(std::move(record));
}

// Returns copies, so the result stays valid while other threads keep writing.
std::vector<LogRecord> Log::records() const {
    std::lock_guard lock(mutex_);
    return {records_.begin(), records_.end()};
}

std::vector<LogRecord> Log::records(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<LogRecord> out;
    for (const LogRecord& r : records_) {
        if (r.level == level) {
            out.push_back(r);
        }
    }
    return out;
}

std::size_t Log::count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        records_.begin(), records_.end(), [&](const LogRecord& r) { return r.level == level; }));
}

bool Log::contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(records_.begin(), records_.end(),
                       [&](const LogRecord& r) { return r.level == level && r.text == text; });
}

// An empty part matches any record of the level.
bool Log::containsSubstring(LogLevel level, std::string_view part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(records_.begin(), records_.end(), [&](const LogRecord& r) {
        return r.level == level && r.text.find(part) != std::string::npos;
    });
}

// Drops just the records; the frame, filter and callbacks stay.
void Log::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

}  // namespace engine
