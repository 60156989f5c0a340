/*
 * Checks a message log that stamps each entry with its level, the current frame and whether it
 * passed the filter in force at that moment. The filter decides what reaches the setOutput
 * callback; stored records and the setRecordOutput callback get hidden messages too. A capacity
 * given at construction bounds the stored list, and several threads may write to one log at once.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

TEST(LogTest, RecordsEveryMessageAndFlagsWhatPassesTheFilter) {
    Log log;
    std::vector<std::string> printed, recorded;
    log.setOutput([&](const LogRecord& r) { printed.push_back(r.text); });
    log.setRecordOutput([&](const LogRecord& r) { recorded.push_back(r.text); });
    log.info("first");
    // Frame and filter apply from here on: "first" keeps frame 0 and its passed flag although Info
    // is hidden afterwards.
    log.setFrame(1);
    log.setFilter(LogFilter::WarningsAndWorse);
    EXPECT_FALSE(log.passes(LogLevel::Info));
    EXPECT_TRUE(log.passes(LogLevel::Warning));
    log.info("dropped info");
    log.warning("a warning");
    log.error("an error");
    log.exception("an exception");
    const auto records = log.records();
    // Must stop the test on a mismatch, because the loop below indexes expected by the number of
    // records.
    ASSERT_EQ(records.size(), 5u);
    const struct {
        LogLevel level;
        const char* text;
        int frame;
        bool passed;
    } expected[] = {
        {LogLevel::Info, "first", 0, true},
        {LogLevel::Info, "dropped info", 1, false},
        {LogLevel::Warning, "a warning", 1, true},
        {LogLevel::Error, "an error", 1, true},
        {LogLevel::Exception, "an exception", 1, true},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].level, expected[i].level);
        EXPECT_EQ(records[i].text, expected[i].text);
        EXPECT_EQ(records[i].frame, expected[i].frame);
        EXPECT_EQ(records[i].passedFilter, expected[i].passed);
    }
    EXPECT_EQ(printed,
              (std::vector<std::string>{"first", "a warning", "an error", "an exception"}));
    // The record output sees what the filter hid too.
    EXPECT_EQ(recorded, (std::vector<std::string>{"first", "dropped info", "a warning", "an error",
                                                  "an exception"}));
    EXPECT_TRUE(log.contains(LogLevel::Info, "dropped info"));
    // Level and text must match in the same record; the text alone is not enough.
    EXPECT_FALSE(log.contains(LogLevel::Warning, "dropped info"));
    EXPECT_TRUE(log.containsSubstring(LogLevel::Error, "error"));
    EXPECT_EQ(log.count(LogLevel::Info), 2u);
    log.clear();
    EXPECT_TRUE(log.records().empty());
}

TEST(LogTest, FormattedMessagesUseInvariantText) {
    Log log;
    log.info("Saved deformation (Damaged={0}, Health={1})", true, 69.0f);
    // 2.25 is exact in binary, so this is a true tie, and it rounds away from zero to 2.3 where
    // printf would give 2.2.
    log.warning("{0:F1} s", 2.25);
    log.error("Braces {0} kept as text");  // no arguments: the text is logged as it is
    // Index 3 with one argument is out of range; the message keeps the raw {3} instead of throwing
    // at the caller.
    log.error("{3}", 1);                   // a bad format still logs
    const auto r = log.records();
    EXPECT_EQ(r[0].text, "Saved deformation (Damaged=True, Health=69)");
    EXPECT_EQ(r[1].text, "2.3 s");
    EXPECT_EQ(r[2].text, "Braces {0} kept as text");
    EXPECT_NE(r[3].text.find("{3}"), std::string::npos);
}

// The names are not symmetric: Info prints as "log" but is parsed from "info". Parsing takes
// either case of the first letter, and an unknown word gives an empty optional.
TEST(LogTest, LevelNames) {
    EXPECT_EQ(logLevelName(LogLevel::Info), "log");
    EXPECT_EQ(logLevelName(LogLevel::Exception), "exception");
    EXPECT_EQ(parseLogLevel("Warning"), LogLevel::Warning);
    EXPECT_EQ(parseLogLevel("info"), LogLevel::Info);
    EXPECT_FALSE(parseLogLevel("loud").has_value());
}

TEST(LogTest, ConcurrentWritersLoseNothing) {
    Log log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log] {
            for (int i = 0; i < 1000; ++i) {
                log.info("x");
            }
        });
    }
    // The joins must come before the count, or writers could still be adding records.
    for (auto& t : threads) {
        t.join();
    }
    // 4 threads times 1000 messages; an unguarded append would lose some. The default capacity
    // therefore has to hold at least 4000.
    EXPECT_EQ(log.records().size(), 4000u);
}

// With room for two, the third message pushes out "a" and leaves "b" and "c" in order.
TEST(LogTest, CapacityDropsTheOldest) {
    Log log(2);
    log.info("a");
    log.info("b");
    log.info("c");
    const auto r = log.records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].text, "b");
}

}  // namespace
}  // namespace engine
