/*
 * Plays whole scripts through the command-line player without a display and checks what a user
 * would see: the exit status, the printed lines, the log and the saved preferences. The fixture
 * gives each test one data folder that outlives a single play, so a second play acts as a later
 * launch on the same save, and tests that need a new player delete the folder in between. Two
 * contents are used, the shipped game and a small set of buttons for the input rules. A second
 * fixture builds on the first for the ad lines.
 */
#include <gtest/gtest.h>

#include "country_lookup_line.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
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

    // Saves the text as a script file and passes it on, so error messages count lines from the
    // start of this text. The default content is the shipped game.
    int play(const std::string& script, const fs::path& content = ShippedContent(),
             std::vector<std::string> options = {}) {
        const fs::path file = dir_ / "test.script";
        std::ofstream(file) << script;
        return playFile(file, content, std::move(options));
    }
    // The extra options go after the fixed arguments. Both streams are emptied, but the data
    // folder is left alone, so saves carry over from one play to the next within a test.
    int playFile(const fs::path& file, const fs::path& content = ShippedContent(),
                 std::vector<std::string> options = {}) {
        out_.str("");
        err_.str("");
        std::vector<std::string> args = {"play",        "--headless",    "--script",
                                         file.string(), "--data-dir",    (dir_ / "data").string(),
                                         "--content",   content.string()};
        args.insert(args.end(), options.begin(), options.end());
        return app::RunCli(args, out_, err_);
    }
    // Static, because the default arguments above call it, and a default argument cannot use the
    // object.
    static fs::path ShippedContent() { return fs::path(DRIFTYARD_SOURCE_DIR) / "content"; }
    static fs::path ButtonsContent() { return fs::path(DRIFTYARD_TEST_DATA) / "app" / "buttons"; }

    fs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(HeadlessPlayTest, DemoScriptGoesRoundTheSceneFlowAndSaves) {
    ASSERT_EQ(playFile(fs::path(DRIFTYARD_SOURCE_DIR) / "content" / "demo.script", ShippedContent(),
                       {"--log", "info"}),
              0)
        << err_.str();
    const std::string out = out_.str();
    // The ad stand-ins' own lines (an app-open ad on the splash), the analytics they send and
    // the drive's inspected values stand between the scenes.
    std::istringstream lines(out);
    std::string scenes;
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(lines, line);) {
        // Asking rfind to look at position 0 only is a test for the start of the line. It leaves
        // out "active scene ..." lines, which contain the same words further on.
        if (line.rfind("scene ", 0) == 0) {
            scenes += line + "\n";
        }
        if (const auto tab = line.rfind('\t'); tab != std::string::npos) {
            // The script inspects some values more than once. Since emplace ignores a key that is
            // already there, later readings do not replace the first. The last tab splits the line
            // because the key itself contains one.
            values.emplace(line.substr(0, tab), line.substr(tab + 1));  // the first one
        }
    }
    EXPECT_EQ(scenes,
              "scene Splash\nscene MainMenuGarage\nscene Loader\nscene GamePlayScene\n"
              "scene Loader\nscene MainMenuGarage\n");
    EXPECT_NE(out.find("AppOpen\tint\t1\n"), std::string::npos);

    // The drive (the jump as inspected on landing, before the bounce's small hop): the pad widens
    // the chase camera, the ramp gives a jump of more than 10 m, the hand-brake turn a drift of
    // more than 20 m, and the wallet holds the seed and both bonuses.
    EXPECT_EQ(values["@camera\tKelvo_Camera.TPSMinimumFOV"], "57");
    EXPECT_EQ(values["@camera\tKelvo_Camera.TPSMaximumFOV"], "67");
    // Through at(), a value the script never printed throws and fails the test, where a default
    // would pass as 0.
    const auto number = [&](const std::string& key) { return std::stod(values.at(key)); };
    const std::string menu = "MenuController\tMenuController.";
    // The fields hold kilometres and the limits are in metres, so 0.012 becomes 12.
    const double jump = number(menu + "jumpKM") * 1000.0;
    const double bonusStart = number(menu + "bonusStartedScore");
    const double drift = number(menu + "driftKM") * 1000.0;
    EXPECT_GT(jump, 10.0);
    EXPECT_GT(drift, 20.0);
    // The popup names the jump by its length: good from 10 m, awesome from 20 m.
    EXPECT_EQ(values["UI/HUD/ScorePopup/ScoreTypeLabel\tUiLabel.text"],
              jump >= 20.0 ? "AWESOME JUMP!" : "GOOD JUMP!");
    EXPECT_NE(out.find("ScoreTypeLabel\tUiLabel.text\tGOOD DRIFT!\n"), std::string::npos);
    // The canvas display's drift meter pays the same drift too; each payout is logged as its
    // amount followed by "--------------".
    long meter = 0;
    std::istringstream logLines(err_.str());
    for (std::string line; std::getline(logLines, line);) {
        const std::string tail = "--------------";
        // The length test makes sure something stands between the five characters of "log: " and
        // the dashes, because stol throws on an empty text. From "log: 25" followed by the dashes
        // it reads 25.
        if (line.rfind("log: ", 0) == 0 && line.size() > tail.size() + 5 &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
            meter += std::stol(line.substr(5, line.size() - tail.size() - 5));
        }
    }
    EXPECT_GT(meter, 0) << "the canvas meter paid the hand-brake drift";
    // The balance is rebuilt from its parts: the seed of 1000, three per metre of jump, one per
    // metre of drift beyond the score at which the bonus began, and the meter's payouts. A 12 m
    // jump adds 36, and a drift of 25 with a bonus start of 20 adds 5. Each bonus is rounded by
    // itself before the sum.
    const long cash = 1000 + std::lrint(3.0 * jump) + std::lrint(drift - bonusStart) + meter;
    EXPECT_EQ(values["UI/HUD/CashLabel\tUiLabel.text"], std::to_string(cash));
    // The saved amount has to agree with the label, so cash that was shown but not saved would
    // fail here.
    EXPECT_NE(out.find("Cash\tint\t" + std::to_string(cash) + "\n"), std::string::npos);

    // The garage wrote the new player's defaults; the next launch writes nothing new but the
    // ad layer's session count, the notification prompt's count of starts and the current car:
    // 0.05 s into every garage start the customisation screen selects its remembered car button
    // again (index 0, "010"), which saves that car as the current one.
    EXPECT_NE(out.find("CurrentCarID\tstring\t020\n"), std::string::npos);
    EXPECT_NE(out.find("GameStatus\tint\t1\n"), std::string::npos);
    // Returns two texts: the listing without the three keys that may change at each launch, and
    // the full listing. The first can be compared as a whole, while the second serves the checks
    // on those keys.
    const auto listing = [this] {
        std::ostringstream text, errors;
        EXPECT_EQ(
            app::RunCli({"prefs", "list", "--data-dir", (dir_ / "data").string()}, text, errors),
            0);
        std::istringstream in(text.str());
        std::string kept;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("GameSession\t", 0) != 0 && line.rfind("CurrentCarID\t", 0) != 0 &&
                line.rfind("PremissionCount\t", 0) != 0) {
                kept += line + "\n";
            }
        }
        return std::make_pair(kept, text.str());
    };
    const auto before = listing();
    // This second launch uses the same data folder and stays in the garage for a while, long
    // enough for the start-up writes to happen.
    ASSERT_EQ(play("wait 4\nexpect-scene MainMenuGarage\n"), 0) << err_.str();
    const auto after = listing();
    EXPECT_EQ(after.first, before.first);
    EXPECT_NE(before.second.find("GameSession\tint\t1\n"), std::string::npos);
    // The count going from 1 to 2 proves that the second launch really loaded and updated this
    // save, so the equality above is not due to a launch that saved nothing.
    EXPECT_NE(after.second.find("GameSession\tint\t2\n"), std::string::npos);
    EXPECT_NE(after.second.find("CurrentCarID\tstring\t010\n"), std::string::npos);
}

// Each held press is a finger of its own: gas and a steering arrow at once, released apart.
TEST_F(HeadlessPlayTest, HeldPressesAreFingersOfTheirOwn) {
    ASSERT_EQ(play("wait-scene MainMenuGarage\nopen GamePlayScene\nwait-scene GamePlayScene\n"
                   "wait 1\npress UI/Controls/Pedals/GasButton\n"
                   "press UI/Controls/Arrows/RightButton\nwait 1\n"
                   "inspect @car Kelvo_CarControllerV3.gasInput\n"
                   "inspect @car Kelvo_CarControllerV3.steerInput\n"
                   "release UI/Controls/Arrows/RightButton\nwait 1\n"
                   "inspect @car Kelvo_CarControllerV3.gasInput\n"
                   "inspect @car Kelvo_CarControllerV3.steerInput\n"
                   "release UI/Controls/Arrows/RightButton\n"),
              2);
    const std::string key = "@car\tKelvo_CarControllerV3.";
    const std::string out = out_.str();
    const auto first = out.find(key + "steerInput\t");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find(key + "gasInput\t1\n"), std::string::npos) << out;
    // The first steering reading must be anything but 0 while the arrow is held. The exact value
    // is left open. The cut stops before the line break, so both sides compare as plain lines.
    EXPECT_NE(out.substr(first, out.find('\n', first) - first), key + "steerInput\t0") << out;
    EXPECT_NE(out.find(key + "steerInput\t0\n", first), std::string::npos) << out;
    // Gas is printed once before the first steering line and once after it. If the second reading
    // were not 1, the right side would be npos while the left side still found the earlier line,
    // and the two would differ.
    EXPECT_EQ(out.rfind(key + "gasInput\t1\n"), out.find(key + "gasInput\t1\n", first + 1))
        << "the gas is still held after the arrow's release: " << out;
    // The arrow's finger is up: a second release names nothing held.
    EXPECT_NE(err_.str().find("line 14: nothing is pressed to release on 'RightButton'"),
              std::string::npos)
        << err_.str();
}

// Binary mode keeps the bytes as they are on disk, without line-end conversion. A file that cannot
// be opened gives an empty text, so callers should check for that.
std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The same script, seed and start instant on fresh data folders replay exactly.
TEST_F(HeadlessPlayTest, TheDemoReplaysByteForByte) {
    const fs::path demo = ShippedContent() / "demo.script";
    // The seed and the start instant are the inputs that would otherwise differ between runs, so
    // both are fixed.
    const std::vector<std::string> options = {"--seed", "7", "--now", "2026-05-01T12:00:00Z"};
    std::string outputs[2], saves[2];
    for (int run = 0; run < 2; ++run) {
        // The first run leaves a save behind, and a second run on it would start as a returning
        // player with other output.
        fs::remove_all(dir_ / "data");
        ASSERT_EQ(playFile(demo, ShippedContent(), options), 0) << err_.str();
        outputs[run] = out_.str();
        saves[run] = FileBytes(dir_ / "data" / "prefs.json");
    }
    // Two missing files would both read as empty and compare equal, so the save has to hold
    // something first.
    EXPECT_FALSE(saves[0].empty());
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(saves[0], saves[1]);
}

TEST_F(HeadlessPlayTest, EveryDemonstrationScriptRunsToTheEnd) {
    // New scripts are picked up from the folder without a change here. Each of them has to work
    // for a new player and end with status 0.
    for (const auto& entry : fs::directory_iterator(ShippedContent() / "scripts")) {
        if (entry.path().extension() != ".script") {
            continue;
        }
        fs::remove_all(dir_ / "data");
        // A failed script does not end the loop, so one run names all the scripts that fail.
        EXPECT_EQ(playFile(entry.path()), 0) << entry.path() << "\n" << err_.str();
    }
}

TEST_F(HeadlessPlayTest, TheCustomisationScreenScriptPaysUnlocksAndRecords) {
    ASSERT_EQ(playFile(ShippedContent() / "scripts" / "garage-customisation-screen.script",
                       ShippedContent(), {"--log", "info"}),
              0)
        << err_.str();
    const std::string out = out_.str();
    const std::string log = err_.str();
    // Counts matches in the log, since a message that appears twice where one is expected would
    // mean a double payment or a double save.
    const auto count = [&log](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = log.find(part); at != std::string::npos;
             at = log.find(part, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_NE(out.find("text=\"3,000\""), std::string::npos);
    EXPECT_NE(out.find("res:CarMaterials/carpaint_main\t_Color\t(1, 0, 0, 1)"), std::string::npos);
    EXPECT_NE(out.find("res:CarMaterials/carpaint_hood\t_Color\t(0.5, 0.5, 0.5, 1)"),
              std::string::npos);
    // The line break right after the text fixes the whole log line, so a message that goes on with
    // an amount is not counted here.
    EXPECT_EQ(count("log: CASH ADDED \n"), 2u);
    EXPECT_EQ(count("log: Upgrade successful!\n"), 1u);
    EXPECT_EQ(count("log: Car data saved: "), 2u);

    std::ostringstream text, errors;
    ASSERT_EQ(app::RunCli({"prefs", "list", "--data-dir", (dir_ / "data").string()}, text, errors),
              0);
    const std::string prefs = text.str();
    // These are rows the listing must contain, in no fixed order, and further keys are allowed.
    // Each one ends with its line break so the value has to match in full: a row ending in 1 does
    // not pass for 10.
    const char* expected[] = {
        "Cash\tint\t2010\n",
        "FirstTimeCash\tint\t1\n",
        "0CurrentRimIDUnlocked\tint\t1\n",
        "2CurrentRimIDUnlocked\tint\t1\n",
        "CurrentCarID\tstring\t020\n",
        "CurrentCarIDSelected\tint\t1\n",
        "4CurrentPaintIDUnlocked\tint\t1\n",
        "CurrentPaintIDSelected\tint\t4\n",
        "RGBA(1.000, 0.000, 0.000, 1.000)VideosWatched\tint\t3\n",
        "020CurrentBodyColor\tstring\tAAAAgD8AAAAAAAAAAAAAgD8=\n",
        "020CurrentRoofColor\tstring\tAAAAgD8AAAAAAAAAAAAAgD8=\n",
        "020CurrentSpoilerColor\tstring\tAAAAgD8AAAAAAAAAAAAAgD8=\n",
        "020CurrentHoodColor\tstring\tAAAAAD8AAAA/AAAAPwAAgD8=\n",
        "020CurrentHoodMetallic\tfloat\t0.8\n",
        "020CurrentHoodSoftness\tfloat\t0.97\n",
        "020CurrentRimID\tstring\t030\n",
        "020CurrentTireSizeID\tstring\t050\n",
        "CurrentRimIDSelected\tint\t2\n",
        "020CurrentEngineLevel\tint\t1\n",
        "CarSaveData\tstring\t{\"items\":[{\"topSpeedLevel\":0,\"enginePowerLevel\":0,"
        "\"brakingPowerLevel\":0,\"torqueLevel\":0,\"selectedTyreIndex\":0,"
        "\"selectedColorIndex\":0,\"paintColor\":[]},{\"topSpeedLevel\":1,"
        "\"enginePowerLevel\":0,\"brakingPowerLevel\":0,\"torqueLevel\":0,"
        "\"selectedTyreIndex\":0,\"selectedColorIndex\":0,\"paintColor\":[]},"
        "{\"topSpeedLevel\":0,\"enginePowerLevel\":0,\"brakingPowerLevel\":0,"
        "\"torqueLevel\":0,\"selectedTyreIndex\":0,\"selectedColorIndex\":0,"
        "\"paintColor\":[]}]}\n",
    };
    for (const char* line : expected) {
        EXPECT_NE(prefs.find(line), std::string::npos) << line;
    }
}

// Status 1 means that the script was well formed but a check did not hold. Status 2 means that a
// line could not be carried out. The message names the line in both cases.
TEST_F(HeadlessPlayTest, FailedChecksAndBadLinesStopWithTheirStatus) {
    struct Case {
        const char* script;
        int status;
        const char* message;
    };
    // The longer waits let the game get from the splash to the garage, because the paths must
    // exist before the player can complain about what kind of element they name. The missing
    // button is reported with the last part of the path that was found, its parent.
    const Case cases[] = {
        {"expect-scene GamePlayScene\n", 1, "line 1: expected scene 'GamePlayScene'"},
        {"frames 2\nclick Canvas/NoSuchButton\n", 2,
         "line 2: 'Canvas/NoSuchButton' names nothing: no 'NoSuchButton' under 'Canvas'"},
        {"wait 4\nslide GarageUI/FirstMenu/DriveButton 1\n", 2,
         "line 2: 'GarageUI/FirstMenu/DriveButton' is not a slider"},
        {"wait 1\nhover Canvas\n", 2, "line 2: unknown command 'hover'"},
        {"wait 4\nrelease GarageUI/FirstMenu/DriveButton\n", 2, "line 2: nothing is pressed"},
        {"wait 4\npress GarageUI/FirstMenu/DriveButton\npress GarageUI/FirstMenu/DriveButton\n", 2,
         "line 3: a press is already held"},
        {"wait 4\nclick Garage\n", 2, "line 2: 'Garage' is not a UI element"},
    };
    for (const Case& c : cases) {
        // The data folder is not cleared between these cases, as none of them depends on a new
        // player's save.
        EXPECT_EQ(play(c.script), c.status) << c.script;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    }
}

// Each text of `expected` must appear on standard output, in this order.
TEST_F(HeadlessPlayTest, CommandsPrintWhatTheyDoAndFailWithTheirStatus) {
    struct Case {
        const char* script;
        bool buttons;  // the buttons test content instead of the shipped game
        std::vector<std::string> expected;
        int status;
        const char* error;  // in standard error, or "" for none
    };
    // The time cases show the headless clock: 30 frames print 0.500, so one frame is 1/60 s. In
    // the background only real time moves, so one real second there and one normal second
    // afterwards give game=1.000 and real=2.000. Input on an element that a player could not use
    // prints an "ignored" line and keeps status 0, while a path that names nothing ends the script
    // with 2. The slider case changes scene at 0.9 but not at 0.2.
    const Case cases[] = {
        {"wait 1\nhover Canvas\n", false, {}, 2, "driftyard: line 2: unknown command 'hover'"},
        {"wait\n", false, {}, 2, "line 1: 'wait' takes 1 argument(s) (wait S), got 0"},
        {"frames 2\nwait soon\n", false, {}, 2, "line 2: 'soon' is not a number of seconds"},
        {"frames 1e19\n", false, {}, 2, "line 1: '1e19' frames is more than the limit"},
        {"wait 1e12\n", false, {}, 2, "line 1: '1e12' seconds is more than the limit"},
        {"key down Hyperdrive\n", false, {}, 2, "line 1: unknown key 'Hyperdrive'"},
        {"frames 1\npreset Cash int 5\n", false, {}, 2, "line 2: 'preset' must come before"},
        {"wait-scene MainMenuGarage\nscene\n",
         false,
         {"scene Splash", "scene MainMenuGarage", "active scene MainMenuGarage"},
         0,
         ""},
        {"wait-scene GamePlayScene 2\n",
         false,
         {"scene Splash"},
         1,
         "line 1: scene 'GamePlayScene' not reached within 2 s; the active scene is 'Splash'"},
        {"wait-scene Garage\n", false, {}, 2, "line 1: no scene 'Garage' in the build list"},
        {"wait-scene MainMenuGarage\nopen GamePlayScene\nwait-scene GamePlayScene 10\n",
         false,
         {"scene MainMenuGarage", "scene Loader", "scene GamePlayScene"},
         0,
         ""},
        {"open Nowhere\n", false, {}, 2, "line 1: no scene 'Nowhere' in the build list"},
        {"frames 30\ntime\nwait 0.5\ntime\n",
         false,
         {"time game=0.500 real=0.500 scale=1", "time game=1.000 real=1.000 scale=1"},
         0,
         ""},
        {"background\nwait 1\n",
         false,
         {},
         1,
         "line 2: wait 1: the game is in the background, so game time does not advance"},
        {"background\nwait-real 1\nforeground\nwait 1\ntime\n",
         false,
         {"time game=1.000 real=2.000 scale=1"},
         0,
         ""},
        // A player could not press these; the script goes on.
        {"click Canvas/Off\nclick Canvas/Locked\npress Canvas/Glass/Ghost\n"
         "release Canvas/Glass/Ghost\ndrag Toolkit/Faded 10 0\nslide Canvas/Off 1\nscene\n",
         true,
         {"ignored Canvas/Off: inactive", "ignored Canvas/Locked: not interactable",
          "ignored Canvas/Glass/Ghost: hidden", "ignored Canvas/Glass/Ghost: hidden",
          "ignored Toolkit/Faded: hidden", "ignored Canvas/Off: inactive", "active scene Buttons"},
         0,
         ""},
        {"click Canvas/Go\nscene\n", true, {"scene Loader", "active scene Loader"}, 0, ""},
        {"slide Canvas/Volume 0.2\nscene\nslide Canvas/Volume 0.9\nscene\n",
         true,
         {"active scene Buttons", "scene Loader", "active scene Loader"},
         0,
         ""},
        {"click Canvas/Gone\n", true, {}, 2, "line 1: 'Canvas/Gone' names nothing"},
        {"click Canvas/Row[0]\nscene\nclick Canvas/Row[1]\nscene\n",
         true,
         {"ignored Canvas/Row[0]: not interactable", "active scene Buttons", "scene Loader",
          "active scene Loader"},
         0,
         ""},
        {"preset Cash int 1500\npreset Volume float 0.25\npreset Name string Ada  of   Yard\n"
         "prefs\n",
         false,
         {"Cash\tint\t1500", "Name\tstring\tAda of Yard", "Volume\tfloat\t0.25"},
         0,
         ""},
    };
    for (const Case& c : cases) {
        // Presets and purchases are saved, so without this a case would start with the preferences
        // of the one before it.
        fs::remove_all(dir_ / "data");
        EXPECT_EQ(play(c.script, c.buttons ? ButtonsContent() : ShippedContent()), c.status)
            << c.script << err_.str();
        const std::string out = out_.str();
        std::size_t at = 0;
        for (const std::string& line : c.expected) {
            // The search begins after the previous match. "active scene MainMenuGarage" also
            // contains "scene MainMenuGarage", so a search from the start could accept the same
            // text twice.
            const std::size_t found = out.find(line, at);
            EXPECT_NE(found, std::string::npos) << c.script << "missing: " << line << "\n" << out;
            // A missing text leaves the position where it was, so the later ones are still looked
            // for and reported.
            at = found == std::string::npos ? at : found + line.size();
        }
        if (*c.error != '\0') {
            EXPECT_NE(err_.str().find(c.error), std::string::npos) << c.script << err_.str();
        } else {
            // A case without an error text allows nothing else on standard error, so an unexpected
            // warning fails it too. The country lookup's line is taken out because it appears at
            // each launch.
            EXPECT_EQ(app_test::WithoutCountryLookup(err_.str()), "") << c.script;
        }
    }
}

TEST_F(HeadlessPlayTest, PressAndReleaseOnAButtonClicksIt) {
    // The frames between press and release let the game see the button held down before it is let
    // go. The second button belongs to the menu that the first click opens, so a lost first click
    // would fail the script as well.
    EXPECT_EQ(play("wait 4\npress GarageUI/FirstMenu/DriveButton\nframes 3\n"
                   "release GarageUI/FirstMenu/DriveButton\nframes 2\n"
                   "press GarageUI/DriveMenu/FreeModeButton\nframes 3\n"
                   "release GarageUI/DriveMenu/FreeModeButton\nwait 0.4\nexpect-scene Loader\n"),
              0)
        << err_.str();
}

TEST_F(HeadlessPlayTest, ADamagedSaveFoundWhileTheEngineStartsIsReported) {
    // The folder has to be made by hand here, as the damaged file must be in place before the
    // player first opens it.
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "prefs.json") << "{broken";
    // Damage to the save is no reason to stop: the game starts and the script ends with 0. The
    // report has to reach standard error although it arises before the first script line runs.
    EXPECT_EQ(play("frames 1\n"), 0);
    EXPECT_NE(err_.str().find("is damaged"), std::string::npos) << err_.str();
}

TEST_F(HeadlessPlayTest, AScreenshotWithoutADisplayStopsWithStatusTwo) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(play("frames 2\nscreenshot shot.png\nscene\n"), 2);
    EXPECT_NE(err_.str().find("line 2: screenshot needs a display"), std::string::npos)
        << err_.str();
    EXPECT_EQ(out_.str().find("active scene"), std::string::npos) << "the script stops there";
    // The script gives a relative name, so a file would appear in the working directory and not in
    // the test's folder.
    EXPECT_FALSE(fs::exists("shot.png"));
    EXPECT_EQ(play("screenshot\n"), 2) << "the file is required";
}

TEST_F(HeadlessPlayTest, MissingScriptIsAUsageError) {
    // The path lies in the test's new folder, where no such file was written, so reading the
    // script is what fails.
    EXPECT_EQ(playFile(dir_ / "absent.script"), 2);
    EXPECT_NE(err_.str().find("cannot read the script"), std::string::npos);
}

}  // namespace

namespace {

// Inherits the folder handling and the play methods, and adds a view of the output that makes it
// possible to compare neighbouring ad lines.
class HeadlessAdsTest : public HeadlessPlayTest {
  protected:
    // The output without the analytics lines the ad layer sends between its own.
    std::string adLines() const {
        std::istringstream in(out_.str());
        std::string kept;
        for (std::string line; std::getline(in, line);) {
            // Only a line that starts with the word is dropped. The order of the remaining lines
            // is kept, which the multi-line comparison in the test below relies on.
            if (line.rfind("analytics ", 0) != 0) {
                kept += line + "\n";
            }
        }
        return kept;
    }
};

// The splash shows one app-open ad per launch, named after the launch; with the ads off a
// rewarded request grants at once.
TEST_F(HeadlessAdsTest, TheSplashAppOpenAdIsNamedByLaunchAndTheAdsCanBeSwitchedOff) {
    // The first wait gives the splash time to show and close its own ad before the rewarded one is
    // asked for. The second lets the rewarded ad finish, because the reward is printed after it
    // closes.
    const std::string script = "wait-real 6\nad-request rewarded grg_csh_btn\nwait-real 4\n";
    ASSERT_EQ(play(script), 0) << err_.str();
    EXPECT_NE(out_.str().find("ad appopen shown AppOpenFirstTime\n"), std::string::npos);
    // The three lines must follow each other directly: shown, closed, then rewarded. The analytics
    // lines would break up this text in the full output.
    EXPECT_NE(
        adLines().find("ad rewarded shown grg_csh_btn\nad rewarded closed\nreward grg_csh_btn\n"),
        std::string::npos)
        << out_.str();
    out_.str("");
    // The same script runs again on the same data folder, so it counts as the second launch and
    // the splash ad gets its other name.
    ASSERT_EQ(play(script), 0) << err_.str();
    EXPECT_NE(out_.str().find("ad appopen shown AppOpenSecondTimeonward\n"), std::string::npos);
    out_.str("");
    // No time has to pass before the request, because no splash ad stands in its way. With the ads
    // off, the reward must come without any line that reports an ad shown or closed.
    ASSERT_EQ(
        play("ad-request rewarded grg_csh_btn\nwait-real 6\n", ShippedContent(), {"--ads", "off"}),
        0)
        << err_.str();
    EXPECT_EQ(out_.str().find("ad "), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("reward grg_csh_btn\n"), std::string::npos);
}

TEST_F(HeadlessAdsTest, AnUnknownCodeOrFormatIsABadLine) {
    // The first two lines name an unknown code and an unknown format. The others use a format the
    // command does not take, or leave out the placement name.
    for (const char* line :
         {"ads fail Nope", "ads fail NoFill sideways", "ads fail-display NoFill banner",
          "ad-request interstitial", "ad-request banner Intr"}) {
        EXPECT_EQ(play(std::string(line) + "\n"), 2) << line;
    }
    // The command-line option applies the same check to the code as the script command does. This
    // call goes straight to the entry point, as no script is needed for the refusal.
    EXPECT_EQ(app::RunCli({"play", "--headless", "--ads", "fail:Nope"}, out_, err_), 2);
}

}  // namespace
