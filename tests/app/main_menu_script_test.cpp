#include <gtest/gtest.h>

#include "country_lookup_line.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The main menu's demonstration on the game's content: from the garage through "Loader" into
// "Menu", two steps behind their loadings, quick play, and the menu's own loader straight back.
TEST(MainMenuScript, GoesThroughTheStepsAndBackToTheGarageWithItsRectangles) {
    const fs::path root(DRIFTYARD_SOURCE_DIR);
    const fs::path dataDir = fs::temp_directory_path() / "driftyard-main-menu-script";
    fs::remove_all(dataDir);
    std::ostringstream out, err;
    const int status =
        app::RunCli({"play", "--headless", "--log", "info", "--script",
                     (root / "content/scripts/main-menu.script").string(), "--data-dir",
                     dataDir.string(), "--content", (root / "content").string()},
                    out, err);
    std::ostringstream prefsOut, prefsErr;
    const int prefsStatus =
        app::RunCli({"prefs", "list", "--data-dir", dataDir.string()}, prefsOut, prefsErr);
    fs::remove_all(dataDir);
    ASSERT_EQ(status, 0) << err.str();
    ASSERT_EQ(prefsStatus, 0) << prefsErr.str();
    const std::string log = app_test::WithoutCountryLookup(err.str());
    EXPECT_TRUE(Lines(log, "error").empty()) << log;
    EXPECT_TRUE(Lines(log, "exception").empty()) << log;

    EXPECT_EQ(Lines(out.str(), "scene "),
              (std::vector<std::string>{"scene Splash", "scene MainMenuGarage", "scene Loader",
                                        "scene Menu", "scene MainMenuGarage"}))
        << out.str();
    // The first scene's analytics manager takes the menu's event.
    EXPECT_EQ(Count(log, "ZQ_Firebase_MainMenu"), 1u);
    // Avatar_panel, Mrec_loading, Mrec_flag, Mrec_loading, Mrec_play.
    EXPECT_EQ(Count(log, "<color=yellow>ShowMrec</color>"), 5u);
    // Four in the menu and one at the end of each creation of the garage.
    EXPECT_EQ(Count(log, "<color=yellow>hideMrec</color>"), 6u);
    EXPECT_EQ(Lines(out.str(), "ad interstitial shown "),
              (std::vector<std::string>{"ad interstitial shown Inter_flag",
                                        "ad interstitial shown Intr_chapterslct_1"}));

    const std::string saved = prefsOut.str();
    EXPECT_NE(saved.find("FirstTime\tint\t1\n"), std::string::npos) << saved;
    EXPECT_TRUE(Lines(saved, "Profile\t").empty()) << saved;
}

}  // namespace
