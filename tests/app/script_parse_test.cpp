/*
 * Tests ParseScript on text alone, without running a game. Good scripts must give no errors and
 * the expected entries, arguments and line numbers. Bad lines must give one error with the right
 * number and a telling message. The preset tests cover both the rule that such lines come first
 * and the way their text is kept.
 */
#include <gtest/gtest.h>

#include "app/script/parser.h"

namespace {

using app::script::ParseScript;

TEST(ScriptParse, ReadsCommandsSkippingCommentsAndBlankLines) {
    const auto parsed = ParseScript(
        "# demo\n"
        "wait 3.5\n"
        "\n"
        "click Canvas/Garage/DriveButton   # go\n"
        "drag Canvas/Wheel -20 0\n"
        "key down Space\n"
        "expect-scene Loader\n"
        "quit");
    // Stops here on an error, since the checks below index into lines.
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message;
    ASSERT_EQ(parsed.lines.size(), 6u);
    EXPECT_EQ(parsed.lines[0].entry->word, "wait");
    EXPECT_EQ(parsed.lines[0].line, 2);
    EXPECT_EQ(parsed.lines[1].args.words(), std::vector<std::string>{"Canvas/Garage/DriveButton"});
    EXPECT_EQ(parsed.lines[1].line, 4);
    EXPECT_EQ(parsed.lines[2].args.size(), 3u);
    EXPECT_EQ(parsed.lines[5].entry->word, "quit");
    EXPECT_EQ(parsed.lines[5].line, 8);
}

TEST(ScriptParse, ReportsEachBadLineWithItsNumber) {
    struct Case {
        const char* line;
        const char* fragment;
    };
    // The fragments tell apart errors that look alike: 1e19 does not fit a signed 64-bit integer
    // and 1e18 does, yet both must be reported as over the limit. The last preset is well formed
    // and fails just for its place after another command.
    const Case cases[] = {
        {"jump 3", "unknown command"},
        {"wait", "takes 1"},
        {"wait soon", "not a number"},
        {"wait nan", "not a number"},
        {"wait -1", "negative"},
        {"wait 1e12", "more than the limit"},
        {"wait-real 1e300", "more than the limit"},
        {"wait inf", "not a number"},
        {"frames 2.5", "whole number"},
        {"frames -1", "whole number"},
        {"frames 1e19", "more than the limit"},
        {"frames 1e18", "more than the limit"},
        {"key sideways Space", "'down' or 'up'"},
        {"key down Hyperdrive", "unknown key 'Hyperdrive'"},
        {"drag Canvas/Wheel 1", "takes 3"},
        {"drag Canvas/Wheel 1 x", "'x' is not a number"},
        {"scene now", "takes 0"},
        {"wait-scene", "takes 1 to 2"},
        {"wait-scene Loader soon", "not a number"},
        {"slide Canvas/Volume", "takes 2"},
        {"preset Cash", "at least 3"},
        {"preset Cash long 3", "expected 'int', 'float' or 'string', got 'long'"},
        {"preset Cash int 3.5", "not a 32-bit whole number"},
        {"preset Cash int 99999999999", "not a 32-bit whole number"},
        {"preset Volume float loud", "not a finite number"},
        {"preset Cash int 3", "must come before every other command"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseScript(std::string("wait 1\n") + c.line + "\n");
        ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
        EXPECT_EQ(parsed.errors[0].line, 2) << c.line;
        EXPECT_NE(parsed.errors[0].message.find(c.fragment), std::string::npos)
            << c.line << ": " << parsed.errors[0].message;
    }
}

TEST(ScriptParse, StartingSaveLinesMayOpenAScriptAndKeepTheirWords) {
    const auto parsed = ParseScript(
        "# a garage with money\n"
        "preset Cash int 5000\n"
        "preset PlayerName string  Ada   of  the yard \n"
        "wait-scene MainMenuGarage 10\n"
        "key down F5\n");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message;
    ASSERT_EQ(parsed.lines.size(), 4u);
    // Words 0 and 1 are the name and the type. The rest is joined with single spaces, so runs of
    // spaces and the trailing one are lost.
    EXPECT_EQ(parsed.lines[1].args.rest(2), "Ada of the yard");
    EXPECT_EQ(parsed.lines[2].args.number(1), 10.0);
}

}  // namespace
