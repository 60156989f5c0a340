#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli.h"

namespace {

namespace fs = std::filesystem;

// Plays the shipped content headless with a script, in a fresh data folder.
class HeadlessPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               (std::string("driftyard-play-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int play(const std::string& script) {
        const fs::path file = dir_ / "test.script";
        std::ofstream(file) << script;
        return playFile(file);
    }
    int playFile(const fs::path& file) {
        out_.str("");
        err_.str("");
        return app::RunCli({"play", "--headless", "--script", file.string(), "--data-dir",
                            (dir_ / "data").string(), "--content",
                            (fs::path(DRIFTYARD_SOURCE_DIR) / "content").string()},
                           out_, err_);
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(HeadlessPlayTest, DemoScriptGoesRoundTheSceneFlowAndSaves) {
    ASSERT_EQ(playFile(fs::path(DRIFTYARD_SOURCE_DIR) / "content" / "demo.script"), 0)
        << err_.str();
    const std::string out = out_.str();
    EXPECT_EQ(out.substr(0, out.find("AppOpen")),
              "scene Splash\nscene MainMenuGarage\nscene Loader\nscene GamePlayScene\n"
              "scene Loader\nscene MainMenuGarage\n");
    EXPECT_NE(out.find("AppOpen\tint\t1\n"), std::string::npos);

    // The next launch finds the first-launch key and writes nothing new.
    ASSERT_EQ(play("wait 4\nexpect-scene MainMenuGarage\n"), 0) << err_.str();
    std::ostringstream listing, errors;
    ASSERT_EQ(
        app::RunCli({"prefs", "list", "--data-dir", (dir_ / "data").string()}, listing, errors), 0);
    EXPECT_EQ(listing.str(), "AppOpen\tint\t1\n");
}

TEST_F(HeadlessPlayTest, FailedChecksAndBadLinesStopWithTheirStatus) {
    struct Case {
        const char* script;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"expect-scene GamePlayScene\n", 1, "line 1: expected scene 'GamePlayScene'"},
        {"frames 2\nclick Canvas/NoSuchButton\n", 2, "line 2: no object at 'Canvas/NoSuchButton'"},
        {"wait 1\nhover Canvas\n", 2, "line 2: unknown command 'hover'"},
        {"wait 4\nrelease Canvas/DriveButton\n", 2, "line 2: nothing is pressed"},
        {"wait 4\npress Canvas/DriveButton\npress Canvas/DriveButton\n", 2,
         "line 3: a press is already held"},
        {"wait 4\nclick Canvas\n", 2, "line 2: 'Canvas' is not a UI element"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play(c.script), c.status) << c.script;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    }
}

TEST_F(HeadlessPlayTest, PressAndReleaseOnAButtonClicksIt) {
    EXPECT_EQ(play("wait 4\npress Canvas/DriveButton\nframes 3\nrelease Canvas/DriveButton\n"
                   "frames 2\nexpect-scene Loader\n"),
              0)
        << err_.str();
}

TEST_F(HeadlessPlayTest, MissingScriptIsAUsageError) {
    EXPECT_EQ(playFile(dir_ / "absent.script"), 2);
    EXPECT_NE(err_.str().find("cannot read the script"), std::string::npos);
}

}  // namespace
