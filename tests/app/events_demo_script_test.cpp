#include <gtest/gtest.h>

#include "country_lookup_line.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/cli.h"

namespace {

namespace fs = std::filesystem;

// The events demonstration on the game's content: a lap time trial won, a drift challenge
// left after double drift points were bought. Its prefs listing shows what the events paid,
// took and counted.
TEST(EventsDemoScript, WinsTheTimeTrialAndCountsTheLeftChallenge) {
    const fs::path root(DRIFTYARD_SOURCE_DIR);
    const fs::path dataDir = fs::temp_directory_path() / "driftyard-events-demo-script";
    fs::remove_all(dataDir);
    std::ostringstream out, err;
    const int status = app::RunCli(
        {"play", "--headless", "--script", (root / "content/scripts/events-demo.script").string(),
         "--data-dir", dataDir.string(), "--content", (root / "content").string()},
        out, err);
    fs::remove_all(dataDir);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(app_test::WithoutCountryLookup(err.str()).find("error"), std::string::npos)
        << err.str();

    std::map<std::string, std::string> prefs;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string key, type, value;
        if (fields >> key >> type >> value && type == "int") {
            prefs[key] = value;
        }
    }
    EXPECT_EQ(prefs["Cash"], "13000");
    EXPECT_EQ(prefs["Diamond"], "1");
    EXPECT_EQ(prefs["TotalWin"], "1");
    EXPECT_EQ(prefs["TotalLose"], "1");
    EXPECT_NE(out.str().find("MenuController.currentLap\t1"), std::string::npos) << out.str();
}

}  // namespace
