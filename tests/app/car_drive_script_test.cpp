#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/cli.h"

namespace {

namespace fs = std::filesystem;

// The car test content's drive script: gas, a right turn with a handbrake slide, then braking
// into reverse. The drive log reports the car once a second of game time.
TEST(CarDriveScript, ReportsSpeedGearAndDriftOnceASecond) {
    const fs::path data = fs::path(DRIFTYARD_TEST_DATA) / "car";
    const fs::path dataDir = fs::temp_directory_path() / "driftyard-car-drive-script";
    fs::remove_all(dataDir);
    std::ostringstream out, err;
    const int status =
        app::RunCli({"play", "--headless", "--script", (data / "drive.script").string(),
                     "--data-dir", dataDir.string(), "--content", data.string(), "--log", "info"},
                    out, err);
    fs::remove_all(dataDir);
    ASSERT_EQ(status, 0) << err.str();

    int reports = 0;
    float topSpeed = 0.0f;
    bool second = false;
    bool reverse = false;
    bool drifted = false;
    std::string last;
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("car ");
        if (at == std::string::npos || line.find(" km/h gear ") == std::string::npos) {
            continue;
        }
        ++reports;
        EXPECT_NE(line.find(" drift mode "), std::string::npos) << line;
        EXPECT_NE(line.find(" drifting "), std::string::npos) << line;
        topSpeed = std::max(topSpeed, std::stof(line.substr(at + 4)));
        second = second || line.find(" gear 2 ") != std::string::npos;
        reverse = reverse || line.find(" gear R ") != std::string::npos;
        drifted = drifted || line.find(" drifting yes") != std::string::npos;
        last = line;
    }
    // The script runs 18 seconds of game time.
    EXPECT_GE(reports, 17);
    EXPECT_LE(reports, 18);
    EXPECT_GT(topSpeed, 40.0f);
    EXPECT_TRUE(second) << "never shifted up";
    EXPECT_TRUE(reverse) << "never reversed";
    // The handbrake slide counts as drifting; reversing straight does not.
    EXPECT_TRUE(drifted) << "the handbrake slide never drifted";
    EXPECT_NE(last.find(" drifting no"), std::string::npos) << last;
}

}  // namespace
