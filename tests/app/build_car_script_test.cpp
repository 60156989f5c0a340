#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli.h"

namespace {

namespace fs = std::filesystem;

// Plays the shipped content headless with a script, in a fresh data folder.
class BuildCarScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               (std::string("driftyard-build-car-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int play(const std::string& script, const std::string& logLevel = "info") {
        const fs::path file = dir_ / "test.script";
        std::ofstream(file) << script;
        out_.str("");
        err_.str("");
        return app::RunCli(
            {"play", "--headless", "--script", file.string(), "--data-dir",
             (dir_ / "data").string(), "--content",
             (fs::path(DRIFTYARD_SOURCE_DIR) / "content").string(), "--log", logLevel},
            out_, err_);
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

constexpr const char* kSavedCar =
    "preset CurrentCarID string 010\n"
    "preset 010CurrentRimID string 010\n"
    "preset 010CurrentTireSizeID string 040\n"
    "preset 010CurrentTireType string Standard\n"
    "wait-scene MainMenuGarage\n"
    "open GamePlayScene\n"
    "wait-scene GamePlayScene\n";

TEST_F(BuildCarScriptTest, BuildsTheSavedCarInTheDrivingScene) {
    ASSERT_EQ(play(std::string(kSavedCar) + "build-car CarStartPosition\nframes 2\nscene\n"), 0)
        << err_.str();
    EXPECT_NE(err_.str().find("Creating car 010"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find("rror"), std::string::npos) << err_.str();
    EXPECT_NE(out_.str().find("scene GamePlayScene\n"), std::string::npos);
}

TEST_F(BuildCarScriptTest, AStartThatNamesNothingIsABadLine) {
    EXPECT_EQ(play(std::string(kSavedCar) + "build-car Nowhere\nscene\n"), 2);
    EXPECT_NE(err_.str().find("driftyard: line 8: build-car:"), std::string::npos) << err_.str();
    // Only the scene change printed it: the line after the failure did not run.
    EXPECT_EQ(out_.str().find("scene GamePlayScene"), out_.str().rfind("scene GamePlayScene"));
}

TEST_F(BuildCarScriptTest, AnEngineErrorInTheAssemblyIsLoggedAndTheScriptGoesOn) {
    // No car saved: its template cannot be found.
    ASSERT_EQ(play("wait-scene MainMenuGarage\nbuild-car Canvas\nscene\n"), 0) << err_.str();
    EXPECT_NE(err_.str().find("Template \"CarPrefabs/_Car\" not found"), std::string::npos)
        << err_.str();
    EXPECT_NE(out_.str().find("scene MainMenuGarage\n"), std::string::npos);
}

}  // namespace
