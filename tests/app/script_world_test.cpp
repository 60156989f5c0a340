/*
 * Checks script commands against loaded game content, in two ways. The table cases write a script
 * to a temporary folder, play it through the command line entry point and compare the exit status,
 * whole output lines and a piece of the error text. The player car cases build an engine in the
 * test, publish the car in TheManager's static references and run scripts on it directly, then
 * pick values back out of the tab-separated inspect lines. In both, frames pass as the script asks
 * for them, so the order of its lines decides what is seen.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/script/parser.h"
#include "app/script/runner.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "state/the_manager.h"

namespace {

namespace fs = std::filesystem;

// Holds copies of the status and both texts, so a test can read them after the folder and the
// streams are gone.
struct PlayResult {
    int status = 0;
    std::string out;
    std::string err;
};

// Plays a script through the executable's command line on the script test content.
PlayResult PlayScript(const std::string& script) {
    // One folder per process: other checkouts may run these tests at the same time.
    const fs::path dir =
        fs::temp_directory_path() / ("driftyard-script-world-" + std::to_string(::getpid()));
    // Clears what an earlier call or a broken-off run left behind. The name depends on the process
    // alone, so calls in one process reuse the folder and must not overlap.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before it is played.
    std::ofstream(dir / "test.script") << script;
    std::ostringstream out, err;
    PlayResult run;
    // The data directory lies inside the temporary folder, so each script starts without saved
    // data and leaves none after the folder is removed.
    run.status = app::RunCli(
        {"play", "--headless", "--script", (dir / "test.script").string(), "--data-dir",
         (dir / "data").string(), "--content", (fs::path(DRIFTYARD_TEST_DATA) / "script").string()},
        out, err);
    fs::remove_all(dir);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// One row of the table: a script with the status, output and error text it must give. The output
// may hold more lines than those listed.
struct WorldCase {
    const char* name;
    const char* script;
    int status;
    std::vector<std::string> outLines;  // each must be a whole line of standard output
    const char* errText;                // must appear on standard error; "" for none
};

class ScriptWorldTest : public ::testing::TestWithParam<WorldCase> {};

TEST_P(ScriptWorldTest, PrintsValuesOrFailsNamingTheLine) {
    const WorldCase& c = GetParam();
    const PlayResult run = PlayScript(c.script);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    for (const std::string& line : c.outLines) {
        // Newlines on both sides make this match a whole line and not part of one. The one put in
        // front of the output lets the first line match too.
        EXPECT_NE(("\n" + run.out).find("\n" + line + "\n"), std::string::npos)
            << "missing line: " << line << "\n"
            << run.out;
    }
    // An empty text is found at position 0 in any string, so rows without an expected error pass
    // here whatever standard error holds.
    EXPECT_NE(run.err.find(c.errText), std::string::npos) << run.err;
}

// Square brackets count siblings of the same name from 0: Rack has three slots, so Slot[2] is
// found and Slot[3] names nothing. A number sign counts components of one type from 1, so
// MenuController#2 is the second. A greater-than sign follows a reference field to its object, and
// fails if the field is null or no reference. Status 2 marks a line that could not be carried out.
// An error logged inside a called operation leaves status 0, and the next line still runs.
const WorldCase kWorldCases[] = {
    {"SiblingIndexPicksTheNthOfThatName",
     "inspect Rack/Slot[1]\ninspect Rack/Slot[2] active\ninspect Rack/Slot position\n",
     0,
     {"Rack/Slot[1]\tpath\tRack/Slot[1]", "Rack/Slot[1]\ttag\tSecond",
      "Rack/Slot[1]\tposition\t(1, 0, 0)", "Rack/Slot[2]\tactive\tFalse",
      "Rack/Slot\tposition\t(0, 0, 0)"},
     ""},
    {"ObjectKeysAndComponentFieldsInTheValueText",
     "inspect Eye\n",
     0,
     {"Eye\tparent\tnull", "Eye\trotation\t(0, 270, 0)", "Eye\tlocalScale\t(1, 1, 1)",
      "Eye\tCamera.fieldOfView\t55", "Eye\tCamera.targetTexture\tnull"},
     ""},
    {"SecondComponentOfATypeAndReferenceFollowing",
     "inspect Shift MenuController.gearTriangle\ninspect Shift MenuController#2.gearTriangle\n"
     "inspect Shift>MenuController.gearTriangle CanvasGroup.alpha\n",
     0,
     {"Shift\tMenuController.gearTriangle\tPanel", "Shift\tMenuController#2.gearTriangle\tnull",
      "Shift>MenuController.gearTriangle\tCanvasGroup.alpha\t0.5"},
     ""},
    {"PrintOfAButtonAndASlider",
     "print Canvas/PlayButton\nprint Canvas/Volume\nprint Panel\nprint Eye\n",
     0,
     {"Canvas/PlayButton active=1 pos=(0.000, 0.000, 0.000) euler=(0.000, 0.000, 0.000) "
      "text=\"PLAY\" interactable=0 enabled=1 fill=0.250",
      "Canvas/Volume active=1 pos=(0.000, 0.000, 0.000) euler=(0.000, 0.000, 0.000) value=0.500",
      "Panel active=1 pos=(0.000, 0.000, 0.000) euler=(0.000, 0.000, 0.000) alpha=0.500",
      "Eye active=1 pos=(0.000, 0.000, 0.000) euler=(0.000, 270.000, 0.000) fov=55.000"},
     ""},
    {"MaterialPropertiesUnderTheirOwnNames",
     "inspect res:Materials/paint\n",
     0,
     {"res:Materials/paint\t_Color\t(0.8, 0.1, 0.1, 1)", "res:Materials/paint\t_Glossiness\t0.6",
      "res:Materials/paint\tkeywords\t_NORMALMAP"},
     ""},
    {"ManagerStaticsAndDevice",
     "inspect @manager leagues[2]\ninspect @manager carObject\ninspect @device sdkInt\n",
     0,
     {"@manager\tleagues[2]\tROOKIE", "@manager\tcarObject\tnull", "@device\tsdkInt\t33"},
     ""},
    {"CountTakesEnabledComponentsOnActiveObjects",
     "count MenuController\ncount Camera\n",
     0,
     {"count MenuController 2", "count Camera 1"},
     ""},
    {"CallRunsStaticOperationsAndComponentMethods",
     "call TheManager.SetControllerType Tilt\ncall AudioSource.Play\n"
     "inspect Speaker AudioSource.isPlaying\n",
     0,
     {"Speaker\tAudioSource.isPlaying\tTrue"},
     ""},
    {"AnErrorInsideAnOperationIsLoggedAndTheScriptGoesOn",
     "call TheManager.IncreaseBlur 1 1 Rack\ninspect Eye name\n",
     0,
     {"Eye\tname\tEye"},
     "no BlurEffect on 'Rack'"},
    {"ATargetThatNamesNothing",
     "inspect Rack/Shelf\n",
     2,
     {},
     "line 1: 'Rack/Shelf' names nothing: no 'Shelf' under 'Rack'"},
    {"ASiblingIndexBeyondTheSiblings",
     "frames 1\nprint Rack/Slot[3]\n",
     2,
     {},
     "line 2: 'Rack/Slot[3]' names nothing: no 'Slot[3]' under 'Rack'"},
    {"ANullReferenceInAChain",
     "inspect Shift>MenuController#2.gearTriangle\n",
     2,
     {},
     "line 1: 'Shift>MenuController#2.gearTriangle': 'MenuController#2.gearTriangle' is null"},
    {"AChainThroughAFieldThatIsNoReference",
     "inspect Eye>Camera.fieldOfView\n",
     2,
     {},
     "line 1: 'Eye>Camera.fieldOfView': 'Camera.fieldOfView' is not a reference"},
    {"ASecondComponentThatIsNotThere",
     "inspect Eye Camera#2.fieldOfView # one camera only\n",
     2,
     {},
     "line 1: 'Eye' has no key 'Camera#2.fieldOfView'"},
    {"AnUnknownKey", "inspect Eye Camera.zoom\n", 2, {}, "line 1: 'Eye' has no key 'Camera.zoom'"},
    {"AnEmptyPlayerCar", "inspect @car\n", 2, {}, "line 1: '@car' is null (TheManager.carObject)"},
    {"AnUnsetCamera",
     "print @camera\n",
     2,
     {},
     "line 1: '@camera' is null (TheManager.kelvo_camera)"},
    {"AListStaticWithoutIndex",
     "inspect @manager>rims\n",
     2,
     {},
     "line 1: '@manager>rims': 'rims' is a list; give an index [i]"},
    {"AResourceThatIsNotThere",
     "inspect res:Materials/none\n",
     2,
     {},
     "line 1: 'res:Materials/none' names no loaded resource"},
    {"AnUnknownCallName",
     "call Garage.Open\n",
     2,
     {},
     "line 1: no static class or component type 'Garage'"},
    {"AnUnknownOperation",
     "call TheManager.Explode\n",
     2,
     {},
     "line 1: TheManager has no operation 'Explode'"},
    {"ABadArgumentType",
     "call TheManager.GetCurrentCarValues maybe\n",
     2,
     {},
     "line 1: 'maybe' is not True or False"},
    {"ANumberWhereAnIntOrFloatIsDue",
     "call TheManager.UpdateGameHour soon\n",
     2,
     {},
     "line 1: 'soon' is not a float"},
    {"AWrongArgumentCount",
     "call BackButton.ChangeBackButtonsStatus\n",
     2,
     {},
     "line 1: BackButton.ChangeBackButtonsStatus takes 1 argument, got 0"},
    {"CountOfAnUnknownType", "count Spaceship\n", 2, {}, "line 1: no component type 'Spaceship'"},
    {"CarCommandsWithoutAPlayerCar", "car push 0 0 20\n", 2, {}, "line 1: no player car"},
};

// Names each test after its row. GoogleTest needs these names to be unique and free of spaces and
// punctuation, so a new row must follow that.
INSTANTIATE_TEST_SUITE_P(Commands, ScriptWorldTest, ::testing::ValuesIn(kWorldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reference car in a test scene, set as the player car the way the driving scene's set-up
// does, driven by a script on the headless clock.
class PlayerCarScriptTest : public ::testing::Test {
  protected:
    // The engine takes its configuration when it is constructed, so a lambda builds it in the
    // initialiser list and puts the one test scene in the build list first.
    PlayerCarScriptTest()
        : engine_([] {
              engine::EngineConfig config =
                  app::GameConfig(fs::path(DRIFTYARD_TEST_DATA) / "car", fs::path());
              config.buildList = {"CarInspect"};
              return config;
          }()) {
        app::InstallSystems(engine_);
        engine_.start();
        // The car can be found once start() has loaded the scene. The reference is static and
        // shared by the whole process, so each test sets it again for its own engine; @car and the
        // car commands depend on it.
        TheManager::refs.carObject = engine_.findPath("Car");
    }

    // Works on the fixture's own engine, so tests can publish objects before the script runs.
    // Parse errors fail the test here and are not mixed up with the returned status.
    int play(const std::string& script) {
        const app::script::ParsedScript parsed = app::script::ParseScript(script);
        EXPECT_TRUE(parsed.errors.empty());
        app::script::ScriptRunner runner(engine_, out_);
        return runner.run(parsed, err_);
    }

    // The value of the nth `inspect` line of that key (from 0).
    std::string value(const std::string& key, int nth = 0) const {
        // Searches for the key between two tabs, so "name" cannot match inside a longer key. The
        // object's name is not compared: where a script inspects several objects, nth counts lines
        // with that key over all of them.
        const std::string text = out_.str();
        std::size_t at = 0;
        // The step of one after each match moves the search past the tab just found, so the next
        // round finds a later line. A missing line gives an empty string.
        for (int i = 0; i <= nth; ++i, ++at) {
            at = text.find("\t" + key + "\t", at);
            if (at == std::string::npos) {
                return "";
            }
        }
        // Undoes that last step, then skips the key and its two tabs. For "@car", tab, "name",
        // tab, "Car" the first tab is at 4 and at ends as 5, so the value starts at 5 - 1 + 4 + 2
        // = 10 and runs to the newline.
        const auto start = at - 1 + key.size() + 2;
        return text.substr(start, text.find('\n', start) - start);
    }

    // "(x, y, z)" of an `inspect` line.
    engine::Vector3 vector(const std::string& key, int nth = 0) const {
        engine::Vector3 v;
        // If the line is missing there is nothing to read, and v keeps its initial value. A test
        // that must tell the two apart has to check value() first.
        std::sscanf(value(key, nth).c_str(), "(%f, %f, %f)", &v.x, &v.y, &v.z);
        return v;
    }

    engine::Engine engine_;
    std::ostringstream out_, err_;
};

// 50 frames of 1/60 s leave the physics clock so that the next frame runs one step.
constexpr const char* kSettle = "frames 50\n";

TEST_F(PlayerCarScriptTest, InspectShowsTransformControllerFieldsAndTheWheelSpring) {
    ASSERT_EQ(play("frames 1\ninspect @car\n"
                   "inspect @car>Kelvo_CarControllerV3.FrontLeftWheelCollider\n"
                   "inspect @car/COM parent\n"),
              0)
        << err_.str();
    EXPECT_EQ(value("name"), "Car");
    EXPECT_EQ(value("localScale"), "(1, 1, 1)");
    EXPECT_FALSE(value("position").empty());
    EXPECT_FALSE(value("Kelvo_CarControllerV3.engineTorque").empty());
    EXPECT_FALSE(value("Kelvo_CarControllerV3.maxspeed").empty());
    EXPECT_EQ(value("Kelvo_CarControllerV3.FrontLeftWheelCollider"),
              "Car/Wheel Colliders/FrontLeftWheel");
    const std::string spring = value("WheelCollider.suspensionSpring.spring");
    // Stops here when the line is missing, because std::stof throws on an empty string.
    ASSERT_FALSE(spring.empty()) << out_.str();
    EXPECT_GT(std::stof(spring), 0.0f);
    EXPECT_FALSE(value("WheelCollider.suspensionSpring.damper").empty());
    EXPECT_NE(out_.str().find("\n@car/COM\tparent\tCar\n"), std::string::npos) << out_.str();
}

TEST_F(PlayerCarScriptTest, PushSetsTheSpeedTheControllerReads) {
    // The push needs a frame after it, since the controller works out its speed while frames run
    // and inspect just reads the stored field.
    ASSERT_EQ(play(std::string(kSettle) +
                   "car push 0 0 20\nframes 1\ninspect @car Kelvo_CarControllerV3.speed\n"),
              0)
        << err_.str();
    const std::string speed = value("Kelvo_CarControllerV3.speed");
    ASSERT_FALSE(speed.empty()) << out_.str();
    // A push of 20 m/s is 20 * 3.6 = 72 km/h, the unit the controller's field uses. The margin of
    // 1 leaves room for what the step itself takes off.
    EXPECT_NEAR(std::stof(speed), 72.0f, 1.0f);
}

TEST_F(PlayerCarScriptTest, PlaceMovesTheBodyToTheMarkerBeforeTheNextStep) {
    // The car is pushed first so that placing it has a speed to remove. The position is read after
    // one frame, before it can fall far, and the speed after a second frame.
    ASSERT_EQ(play(std::string(kSettle) +
                   "car push 0 0 20\ncar place Marker 0.5\nframes 1\ninspect @car position\n"
                   "inspect @car rotation\nframes 1\ninspect @car Kelvo_CarControllerV3.speed\n"),
              0)
        << err_.str();
    // One step of falling from 0.5 m above the marker at (30, 2, 40), stopped first.
    const engine::Vector3 at = vector("position");
    EXPECT_NEAR(at.x, 30.0f, 0.05f);
    // The marker's height of 2 plus the 0.5 given in the command; one step of falling fits in the
    // margin.
    EXPECT_NEAR(at.y, 2.5f, 0.05f);
    EXPECT_NEAR(at.z, 40.0f, 0.05f);
    EXPECT_NEAR(vector("rotation").y, 90.0f, 0.5f);
    EXPECT_LT(std::stof(value("Kelvo_CarControllerV3.speed")), 1.0f);
}

TEST_F(PlayerCarScriptTest, TurnKeepsThePositionAndStopsTheCar) {
    // The position is printed on both sides of the turn with no frame between, so the two readings
    // differ by what the turn does and not by driving. The rotation is read at once too, so the
    // turn must show without waiting for a step.
    ASSERT_EQ(play(std::string(kSettle) +
                   "car push 0 0 20\nframes 1\ninspect @car position\ncar turn 0 180 0\n"
                   "inspect @car position\ninspect @car rotation\nframes 2\n"
                   "inspect @car Kelvo_CarControllerV3.speed\n"),
              0)
        << err_.str();
    // The indexes 0 and 1 pick the first and second position lines of the same output.
    const engine::Vector3 before = vector("position", 0);
    const engine::Vector3 after = vector("position", 1);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.z, before.z, 1e-3f);
    EXPECT_NEAR(vector("rotation").y, 180.0f, 0.5f);
    // Two frames have run since the turn, so a car that kept its 72 km/h would show it here.
    EXPECT_LT(std::stof(value("Kelvo_CarControllerV3.speed")), 1.0f);
}

}  // namespace
