/*
 * Plays the garage menus' script once in a fresh data folder, then lists the saved preferences
 * with a second command. The menu states and the order of scenes come from the player's standard
 * output, the payments from its log, and the final balances and choices from the listing. The
 * folder is removed only after that listing, since the listing reads the save.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/cli.h"

namespace {

namespace fs = std::filesystem;

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// The garage menus' demonstration on the game's content: a cash pack paid once, the
// exchange refused for want of diamonds, miles and the camera distance chosen, and the second
// map bought with the pack's cash and driven.
TEST(GarageMenusScript, PaysThePackOnceBuysTheSecondMapAndDrivesIt) {
    const fs::path root(DRIFTYARD_SOURCE_DIR);
    const fs::path dataDir = fs::temp_directory_path() / "driftyard-garage-menus-script";
    fs::remove_all(dataDir);
    std::ostringstream out, err;
    const int status =
        app::RunCli({"play", "--headless", "--log", "info", "--script",
                     (root / "content/scripts/garage-menus.script").string(), "--data-dir",
                     dataDir.string(), "--content", (root / "content").string()},
                    out, err);
    ASSERT_EQ(status, 0) << err.str();
    const std::string played = out.str();

    std::ostringstream listed, listErr;
    ASSERT_EQ(app::RunCli({"prefs", "list", "--data-dir", dataDir.string()}, listed, listErr), 0)
        << listErr.str();
    fs::remove_all(dataDir);

    // Returns the first output line that begins with the path and a space, without its line
    // breaks, or an empty text if there is none. The leading line break in the search keeps a
    // longer path that merely ends the same way from matching.
    const auto printed = [&](const std::string& path) {
        const auto at = played.find("\n" + path + " ");
        return at == std::string::npos ? std::string()
                                       : played.substr(at + 1, played.find('\n', at + 1) - at - 1);
    };
    EXPECT_NE(printed("CustomizationUI/ShopScreen/Packs/Pack0/WatchButton").find(" interactable=0"),
              std::string::npos)
        << played;
    EXPECT_NE(printed("MarketParent/NotEnoughDiamonds").find(" active=1"), std::string::npos)
        << played;
    EXPECT_EQ(Count(err.str(), "CASH ADDED "), 1u) << err.str();
    EXPECT_NE(err.str().find("UNLCKED Amc"), std::string::npos) << err.str();

    std::string scenes;
    std::istringstream lines(played);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("scene ", 0) == 0) {
            // Six characters are the length of "scene ". The names are joined with spaces, so the
            // check below needs the three scenes to follow each other directly.
            scenes += line.substr(6) + " ";
        }
    }
    EXPECT_NE(scenes.find("MainMenuGarage Loader GamePlayScene"), std::string::npos) << scenes;

    std::map<std::string, std::string> prefs;
    std::istringstream rows(listed.str());
    for (std::string row; std::getline(rows, row);) {
        // "Cash\tint\t100" has its first tab at 4 and its last at 8, which gives the key "Cash"
        // and the value "100". A row with fewer than two tabs is skipped.
        const auto tab = row.find('\t');
        const auto tab2 = row.rfind('\t');
        if (tab != std::string::npos && tab2 != tab) {
            prefs[row.substr(0, tab)] = row.substr(tab2 + 1);
        }
    }
    EXPECT_EQ(prefs["Cash"], "100");
    EXPECT_EQ(prefs["1000VideosWatched"], "1");
    EXPECT_EQ(prefs["Map020"], "1");
    EXPECT_EQ(prefs["LastMap"], "020");
    EXPECT_EQ(prefs["DistanceUnit"], "Mile");
    EXPECT_EQ(prefs["CarViewDistanceMultiplier"], "1");
    for (const char* absent : {"Diamond", "Map010", "Map030"}) {
        // The lookup uses count because the index operator would add the missing key.
        EXPECT_EQ(prefs.count(absent), 0u) << absent;
    }
}

}  // namespace
