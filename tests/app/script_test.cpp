/*
 * Checks the script parser alone, without an engine: a good script becomes a list of commands with
 * words, arguments and line numbers, and a bad line becomes an error with its number and reason.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptParse, ReadsCommandsSkippingCommentsAndBlankLines) {
    const auto parsed = app::ParseScript(
        "# demo\n"
        "wait 3.5\n"
        "\n"
        "click Canvas/Garage/DriveButton   # go\n"
        "drag Canvas/Wheel -20 0\n"
        "key down Space\n"
        "expect-scene Loader\n"
        "quit");
    ASSERT_TRUE(parsed.errors.empty());
    ASSERT_EQ(parsed.commands.size(), 6u);
    EXPECT_EQ(parsed.commands[0].word, "wait");
    EXPECT_EQ(parsed.commands[0].line, 2);
    EXPECT_EQ(parsed.commands[1].args, std::vector<std::string>{"Canvas/Garage/DriveButton"});
    EXPECT_EQ(parsed.commands[1].line, 4);
    EXPECT_EQ(parsed.commands[2].args.size(), 3u);
    EXPECT_EQ(parsed.commands[5].word, "quit");
    // The last line has no newline at its end and must still be read.
    EXPECT_EQ(parsed.commands[5].line, 8);
}

TEST(ScriptParse, ReportsEachBadLineWithItsNumber) {
    struct Case {
        const char* line;
        const char* fragment;
    };
    const Case cases[] = {
        {"jump 3", "unknown command"},
        {"wait", "takes 1"},
        {"wait soon", "not a number"},
        {"wait nan", "not a number"},
        {"frames 2.5", "whole number"},
        {"frames -1", "whole number"},
        {"key sideways Space", "'down' or 'up'"},
        {"drag Canvas/Wheel 1", "takes 3"},
        {"scene now", "takes 0"},
    };
    for (const Case& c : cases) {
        const auto parsed = app::ParseScript(std::string("wait 1\n") + c.line + "\n");
        ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
        EXPECT_EQ(parsed.errors[0].line, 2) << c.line;
        EXPECT_NE(parsed.errors[0].message.find(c.fragment), std::string::npos)
            << c.line << ": " << parsed.errors[0].message;
    }
}

}  // namespace
