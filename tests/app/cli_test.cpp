/*
 * Calls the command line's entry point in process and checks its exit status and both output
 * streams. The preference tests work on a folder of their own, writing through one side, the store
 * class or the commands, and reading back through the other. The remaining tests cover the script
 * help, the refusal of malformed arguments, starting without a display, and the parsing of window
 * sizes. In these tests status 0 is success, 1 is a key that is not saved, and 2 is a usage or
 * start-up error.
 */
#include "app/cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace {

namespace fs = std::filesystem;

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name keeps tests that run in parallel processes out of each other's folders.
        dir_ =
            fs::temp_directory_path() /
            ("driftyard-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Emptying both streams first means that each check sees the output of the latest command
    // alone. The data folder is not added here, so a test that touches preferences has to pass
    // --data-dir itself.
    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return app::RunCli(args, out_, err_);
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(CliTest, PrefsListPrintsEveryKeySortedWithItsType) {
    {
        // The inner block destroys this store before the commands below open the same folder.
        engine::Log log;
        engine::Prefs prefs(log, dir_);
        prefs.setString("CurrentCarID", "010");
        prefs.setInt("Cash", 1500);
        prefs.setFloat("AudioVolume", 0.5f);
        prefs.save();
    }
    ASSERT_EQ(run({"prefs", "list", "--data-dir", dir_.string()}), 0) << err_.str();
    // The keys were set in another order, so this text also proves the sorting. The string "010"
    // keeps its leading zero, which it would lose as a number.
    EXPECT_EQ(out_.str(),
              "AudioVolume\tfloat\t0.5\n"
              "Cash\tint\t1500\n"
              "CurrentCarID\tstring\t010\n");

    ASSERT_EQ(run({"prefs", "get", "Cash", "--data-dir", dir_.string()}), 0);
    EXPECT_EQ(out_.str(), "1500\n");
    // A missing key gives status 1 and leaves standard output empty, so a calling script can tell
    // it from a saved empty text.
    EXPECT_EQ(run({"prefs", "get", "Diamond", "--data-dir", dir_.string()}), 1);
    EXPECT_EQ(out_.str(), "");
}

TEST_F(CliTest, PrefsSetThenGetReadsBackEachTypeAsTheGameStoresIt) {
    struct Case {
        std::vector<std::string> set;  // after "prefs set", the data folder added at the end
        std::string key;
        std::string type, value;  // as `prefs list` shows them
    };
    // The values are picked for what a careless conversion would change: a minus sign, a fraction
    // that binary floats cannot hold exactly, a text of several words, and digits with a leading
    // zero. The words of a string value arrive as separate arguments and are joined with single
    // spaces.
    const Case cases[] = {
        {{"Cash", "int", "-1500"}, "Cash", "int", "-1500"},
        {{"AudioVolume", "float", "0.1"}, "AudioVolume", "float", "0.1"},
        {{"PlayerName", "string", "Ada", "of", "the", "yard"},
         "PlayerName",
         "string",
         "Ada of the yard"},
        {{"CurrentCarID", "string", "010"}, "CurrentCarID", "string", "010"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"prefs", "set"};
        args.insert(args.end(), c.set.begin(), c.set.end());
        args.insert(args.end(), {"--data-dir", dir_.string()});
        ASSERT_EQ(run(args), 0) << c.key << err_.str();
        // Options may stand before the words too.
        ASSERT_EQ(run({"prefs", "--data-dir", dir_.string(), "get", c.key}), 0) << c.key;
        EXPECT_EQ(out_.str(), c.value + "\n");
        engine::Log log;
        // A new store reads what the command saved, so the type is checked in the file's data and
        // not just in the printed text.
        engine::Prefs prefs(log, dir_);
        ASSERT_TRUE(prefs.typeOf(c.key).has_value());
        EXPECT_EQ(engine::prefTypeName(*prefs.typeOf(c.key)), c.type);
    }
    // A set replaces the type as the store does.
    ASSERT_EQ(run({"prefs", "set", "Cash", "string", "lots", "--data-dir", dir_.string()}), 0);
    ASSERT_EQ(run({"prefs", "list", "--data-dir", dir_.string()}), 0);
    EXPECT_NE(out_.str().find("Cash\tstring\tlots\n"), std::string::npos) << out_.str();

    ASSERT_EQ(run({"prefs", "delete", "Cash", "--data-dir", dir_.string()}), 0) << err_.str();
    // Status 1 here shows that the deletion reached the saved file, since each command loads the
    // preferences afresh.
    EXPECT_EQ(run({"prefs", "get", "Cash", "--data-dir", dir_.string()}), 1);
    EXPECT_NE(err_.str().find("no saved preference 'Cash'"), std::string::npos);
    // Deleting what is not there is no error.
    EXPECT_EQ(run({"prefs", "delete", "Cash", "--data-dir", dir_.string()}), 0);
}

TEST_F(CliTest, PrefsSetRefusesABadTypeOrValueAndWritesNothing) {
    // Each entry breaks one rule. 5.5 and 12abc are not whole numbers, 3000000000 is above the
    // 32-bit limit of 2147483647, nan and inf are not finite, and the last entry has no value at
    // all.
    const std::vector<std::vector<std::string>> bad = {
        {"Cash", "long", "5"},         {"Cash", "int", "5.5"},
        {"Cash", "int", "3000000000"}, {"Cash", "int", "12abc"},
        {"Volume", "float", "loud"},   {"Volume", "float", "nan"},
        {"Volume", "float", "inf"},    {"Cash", "int"},
    };
    for (const auto& words : bad) {
        std::vector<std::string> args = {"prefs", "set"};
        args.insert(args.end(), words.begin(), words.end());
        args.insert(args.end(), {"--data-dir", dir_.string()});
        EXPECT_EQ(run(args), 2) << words[0] << " " << words[1];
        EXPECT_NE(err_.str().find("usage"), std::string::npos);
    }
    // The folder started empty and the loop made only refused edits, so a file here would mean
    // that one of them had saved.
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
}

TEST_F(CliTest, HelpScriptPrintsEveryCommandOfTheTable) {
    ASSERT_EQ(run({"help", "script"}), 0);
    const std::string out = out_.str();
    // The tab ends the usage column, so each usage text has to match right up to its end.
    for (const char* line :
         {"wait S\t", "wait-scene NAME [S]\t", "preset KEY int|float|string VALUE...\t",
          "key down|up NAME\t", "drag PATH DX DY\t", "time\t"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line;
    }
}

TEST_F(CliTest, UsageErrorsExitWithStatusTwo) {
    // The window entries cover a missing part, an extra part, a negative width and sizes out of
    // range. 30 February has the right form but is no real date, so the start instant is checked
    // against the calendar too.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"fly"},
        {"prefs"},
        {"prefs", "drop", "Cash"},
        {"play", "--headless", "--log", "loud"},
        {"play", "--headless", "--script"},
        {"play", "--turbo"},
        {"play", "--window"},
        {"play", "--window", "1280"},
        {"play", "--window", "1280x"},
        {"play", "--window", "x720"},
        {"play", "--window", "1280x720x2"},
        {"play", "--window", "-1280x720"},
        {"play", "--window", "10x10"},
        {"play", "--window", "99999x720"},
        {"play", "--headless", "--seed", "-1"},
        {"play", "--headless", "--seed", "many"},
        {"play", "--headless", "--now", "yesterday"},
        {"play", "--headless", "--now", "2026-02-30T00:00:00Z"},
        {"play", "--headless", "--device"},
        {"help", "cars"},
    };
    for (const auto& args : bad) {
        // The first entry is an empty list, so args[0] may be read only after the empty test.
        EXPECT_EQ(run(args), 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(err_.str().find("usage"), std::string::npos);
    }
}

TEST_F(CliTest, PlayWithoutHeadlessAndNoDisplaySaysSo) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // With both variables gone, the player has to stop with a message. The second call shows that
    // valid window options do not change that.
    EXPECT_EQ(run({"play", "--data-dir", dir_.string()}), 2);
    EXPECT_NE(err_.str().find("no display"), std::string::npos);
    EXPECT_EQ(run({"play", "--window", "800x600", "--fullscreen", "--data-dir", dir_.string()}), 2);
    EXPECT_NE(err_.str().find("no display"), std::string::npos);
}

TEST(WindowSizeTest, ReadsWidthByHeight) {
    int w = 0, h = 0;
    ASSERT_TRUE(app::ParseWindowSize("1920x1080", w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    // Only a lower-case x separates the numbers. The outputs still hold the earlier size
    // afterwards, so a caller can keep its default when parsing fails.
    EXPECT_FALSE(app::ParseWindowSize("1920X1080", w, h));
    EXPECT_EQ(w, 1920) << "a refused size changes nothing";
}

}  // namespace
