#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/cli.h"

namespace {

namespace fs = std::filesystem;

// The canvas display's demonstration on the shipped content: the speed trap reports the car,
// the drift meter pays its cash, the pause menu's first reward pays 1000 and switches to miles,
// and the display's home button leads to the garage, saving the drive.
TEST(HudWorldDemo, TheTrapTheMeterAndTheWayHome) {
    const fs::path dataDir = fs::temp_directory_path() / "driftyard-hud-world-demo";
    fs::remove_all(dataDir);
    std::ostringstream out, err;
    const fs::path script =
        fs::path(DRIFTYARD_SOURCE_DIR) / "content" / "scripts" / "hud-world-demo.script";
    const int status = app::RunCli({"play", "--headless", "--script", script.string(), "--data-dir",
                                    dataDir.string(), "--log", "info"},
                                   out, err);
    fs::remove_all(dataDir);
    ASSERT_EQ(status, 0) << err.str();

    const std::string log = err.str();
    EXPECT_NE(log.find("Car found: 010_Car "), std::string::npos);
    EXPECT_NE(out.str().find("Text.text\tCAPTURED SPEED IS : "), std::string::npos);
    const std::string ended = "Drift Ended → Total Drift: ";
    const std::size_t at = log.find(ended);
    ASSERT_NE(at, std::string::npos) << log;
    const std::size_t cashAt = log.find("Cash: ", at);
    const int meterCash = std::stoi(log.substr(cashAt + 6));
    EXPECT_GT(meterCash, 0);
    EXPECT_EQ(log.find(ended, at + 1), std::string::npos) << "one drift";

    const std::string saved = out.str();
    EXPECT_NE(saved.find("Cash\tint\t" + std::to_string(500 + meterCash + 1000) + "\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("DistanceUnit\tstring\tMile\n"), std::string::npos) << saved;
    const std::size_t lastScene = saved.rfind("scene ");
    EXPECT_EQ(saved.substr(lastScene, saved.find('\n', lastScene) - lastScene),
              "scene MainMenuGarage");
    EXPECT_NE(saved.find("DriveKM\tfloat\t"), std::string::npos) << "the drive was saved";
}

}  // namespace
