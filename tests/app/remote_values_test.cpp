/*
 * Checks remote config values first at the parser and then through whole headless runs. The parser
 * tests feed JSON text to ParseRemoteValues and look at the values or the error. The play tests
 * share a fixture that writes a script into a temporary directory, runs the command line on it and
 * keeps both output streams for searching. Analytics and review lines are looked for in the out
 * stream, log and error text in the err stream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli.h"
#include "app/remote_config_file.h"

namespace {

namespace fs = std::filesystem;

TEST(RemoteValuesFile, EachJsonValueBecomesTheRemoteTextInFileOrder) {
    // Strings lose their quotes, while arrays and objects stay as compact JSON text, without the
    // spaces of the input. 1e300 comes back as "1e+300".
    const auto read = app::ParseRemoteValues(
        R"({"Rate_us_popup": 90.5, "Intr_timer_ad": 0, "Im_all": false, "use_admob_banner": "false",
            "deviceIds": ["dev-1", "dev-2"], "extra": {"a": 1}, "big": 1e300, "neg": -3})");
    ASSERT_TRUE(read.values) << read.error;
    const app::RemoteValues expected{{"Rate_us_popup", "90.5"},
                                     {"Intr_timer_ad", "0"},
                                     {"Im_all", "false"},
                                     {"use_admob_banner", "false"},
                                     {"deviceIds", "[\"dev-1\",\"dev-2\"]"},
                                     {"extra", "{\"a\":1}"},
                                     {"big", "1e+300"},
                                     {"neg", "-3"}};
    EXPECT_EQ(*read.values, expected);
}

TEST(RemoteValuesFile, TextThatIsNotAJsonObjectGivesNoValuesAndSaysWhy) {
    // Covers empty text, valid JSON of the wrong kind, a cut-off object and a trailing comma.
    for (const char* text : {"", "[1,2]", "\"x\"", "{\"a\": ", "{\"a\": 1,}"}) {
        const auto read = app::ParseRemoteValues(text);
        EXPECT_FALSE(read.values) << text;
        EXPECT_FALSE(read.error.empty()) << text;
    }
}

class RemoteValuesPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name in the path keeps tests that run at the same time out of each other's
        // files.
        dir_ = fs::temp_directory_path() /
               (std::string("driftyard-remote-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The wait has to last long enough for the Session_1_Minutes line to appear. The temporary
        // stream closes at the end of the statement, so the script is on disk before play reads
        // it.
        std::ofstream(dir_ / "run.script") << "wait-real 62\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    int play(std::vector<std::string> options) {
        // Emptied so that a search after a second play in one test cannot match the first run's
        // output. The data directory is not emptied, so that run starts from what the first one
        // left.
        out_.str("");
        err_.str("");
        std::vector<std::string> args = {
            "play",       "--headless",
            "--script",   (dir_ / "run.script").string(),
            "--data-dir", (dir_ / "data").string(),
            "--content",  (fs::path(DRIFTYARD_SOURCE_DIR) / "content").string()};
        args.insert(args.end(), options.begin(), options.end());
        return app::RunCli(args, out_, err_);
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(RemoteValuesPlayTest, TheFirstMilestoneIsSentOnlyWhileTheServicesAreAvailable) {
    const std::string example =
        (fs::path(DRIFTYARD_SOURCE_DIR) / "content" / "remote-config.example.json").string();
    ASSERT_EQ(play({"--remote-config", example}), 0) << err_.str();
    EXPECT_NE(out_.str().find("analytics firebase Session_1_Minutes\n"), std::string::npos);
    ASSERT_EQ(play({"--remote-config", example, "--firebase", "unavailable"}), 0) << err_.str();
    EXPECT_EQ(out_.str().find("analytics"), std::string::npos);
}

TEST_F(RemoteValuesPlayTest, ADamagedFileIsAnErrorNamingItAndTheGameRunsOn) {
    std::ofstream(dir_ / "bad.json") << "{\"Rate_us_popup\": ";
    ASSERT_EQ(play({"--remote-config", (dir_ / "bad.json").string(), "--log", "info"}), 0);
    EXPECT_NE(err_.str().find("bad.json is damaged"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("Fetch failed for unknown reason"), std::string::npos);
}

TEST_F(RemoteValuesPlayTest, BadServiceOptionsAreUsageErrors) {
    // play appends the options last, so the lone --remote-config really has no value after it.
    for (const auto& option : std::vector<std::vector<std::string>>{
             {"--fetch", "sometimes"}, {"--firebase", "maybe"}, {"--remote-config"}}) {
        EXPECT_EQ(play(option), 2) << option[0];
    }
}

}  // namespace

namespace {

TEST_F(RemoteValuesPlayTest, TheServicesDemonstrationRatesAndReviewsAfterTheRemoteValues) {
    const fs::path content = fs::path(DRIFTYARD_SOURCE_DIR) / "content";
    // Replaces the waiting script from SetUp, as opening the stream truncates the file.
    std::ofstream(dir_ / "run.script")
        << std::ifstream(content / "scripts" / "services-demo.script").rdbuf();
    ASSERT_EQ(play({"--remote-config", (content / "remote-config.example.json").string(), "--log",
                    "info"}),
              0)
        << err_.str();
    const std::string out = out_.str();
    const std::string err = err_.str();
    // True for exactly one occurrence: the second search starts one character past the first
    // match.
    auto once = [](const std::string& text, const std::string& line) {
        const auto first = text.find(line);
        return first != std::string::npos && text.find(line, first + 1) == std::string::npos;
    };
    EXPECT_TRUE(once(err, "Remote data loaded and ready (last fetch time"));
    EXPECT_TRUE(once(err, "AdMob initialized."));
    EXPECT_TRUE(once(err, "MAX SDK Initialized"));
    // A missing right-hand text would give npos, the largest value, and pass, so these order
    // checks lean on the once checks above.
    EXPECT_LT(err.find("Remote data loaded"), err.find("AdMob initialized."));
    EXPECT_LT(err.find("AdMob initialized."), err.find("MAX SDK Initialized"));
    const auto rated = out.find("analytics firebase Rate_US_5_Star\n");
    ASSERT_NE(rated, std::string::npos) << out;
    EXPECT_LT(out.find("analytics firebase Session_1_Minutes\n"), rated);
    // Searching from rated makes the review pair follow the rating, with its two lines adjacent.
    EXPECT_NE(out.find("review request\nreview launch\n", rated), std::string::npos);
}

}  // namespace
