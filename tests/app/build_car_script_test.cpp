/*
 * Runs the command-line player in process with short scripts that save a car and build it, then
 * checks the exit status and the two captured streams. The fixture writes the script to a file and
 * points the player at a private data folder, which stays in place between plays of one test.
 * Script results are read from standard output, while log lines and script errors are read from
 * standard error. The last test turns the printed inspections into a map and compares the
 * assembled car's values with fixed numbers.
 */
#include <gtest/gtest.h>

#include "country_lookup_line.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
        // A run that was killed leaves its folder behind, and its saved preferences would change
        // what this test sees.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the player's exit status: the tests here expect 0 for a script that ran through and
    // 2 for a bad line. Both streams are emptied first, so the checks see just the latest play.
    // The preferences under "data" are kept until the test ends.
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

// The driving scene builds the saved car itself, so the script's stand-in is refused there.
TEST_F(BuildCarScriptTest, TheDrivingSceneBuildsTheSavedCarAndRefusesTheStandIn) {
    ASSERT_EQ(play(std::string(kSavedCar) + "frames 2\ninspect @manager carInstantiated\n"), 0)
        << err_.str();
    EXPECT_NE(err_.str().find("Creating car 010"), std::string::npos) << err_.str();
    // No error-level line (an info line may mention an error, as the offline fetch's does).
    EXPECT_EQ(app_test::WithoutCountryLookup(err_.str()).find("error: "), std::string::npos)
        << err_.str();
    EXPECT_EQ(err_.str().find("exception: "), std::string::npos) << err_.str();
    EXPECT_NE(out_.str().find("@manager\tcarInstantiated\tTrue\n"), std::string::npos);

    // The scene command would print "active scene GamePlayScene", which contains the text searched
    // for below. Equal results from find and rfind therefore mean there was no second match, and
    // the script stopped at the refused line.
    EXPECT_EQ(play(std::string(kSavedCar) + "build-car CarStartPosition\nscene\n"), 2);
    EXPECT_NE(err_.str().find("driftyard: line 8: build-car: the scene holds a GamePlayManager"),
              std::string::npos)
        << err_.str();
    // Only the scene change printed it: the line after the failure did not run.
    EXPECT_EQ(out_.str().find("scene GamePlayScene"), out_.str().rfind("scene GamePlayScene"));
}

TEST_F(BuildCarScriptTest, AStartThatNamesNothingIsABadLine) {
    EXPECT_EQ(play(std::string(kSavedCar).substr(0, std::string(kSavedCar).find("open ")) +
                   "build-car Nowhere\nscene\n"),
              2);
    EXPECT_NE(err_.str().find("driftyard: line 6: build-car:"), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str().find("active scene"), std::string::npos);
}

TEST_F(BuildCarScriptTest, AnEngineErrorInTheAssemblyIsLoggedAndTheScriptGoesOn) {
    // A saved rim that does not exist: the garage shows the car without it, the assembly stops.
    ASSERT_EQ(play("preset GameStatus int 1\npreset CurrentCarID string 010\n"
                   "preset 010 int 1\npreset 010CurrentRimID string 999\n"
                   "preset 010CurrentTireSizeID string 040\n"
                   "wait-scene MainMenuGarage\nbuild-car GarageUI\nscene\n"),
              0)
        << err_.str();
    // The missing template shows up in the log alone. The exit status above is still 0, unlike the
    // bad script lines in the tests before this one.
    EXPECT_NE(err_.str().find("Template \"Wheels/Rims/999\" not found"), std::string::npos)
        << err_.str();
    EXPECT_NE(out_.str().find("scene MainMenuGarage\n"), std::string::npos);
}

// The shipped demonstration: car 020 with the seeded save, as the driving scene builds it.
TEST_F(BuildCarScriptTest, TheDemonstrationBuildsTheSeededCar) {
    std::ifstream file(fs::path(DRIFTYARD_SOURCE_DIR) / "content" / "scripts" /
                       "car-assembly.script");
    std::stringstream script;
    script << file.rdbuf();
    // The log level is raised to "warning" here, as this test takes its values from standard
    // output.
    ASSERT_EQ(play(script.str(), "warning"), 0) << err_.str();
    std::map<std::string, std::string> values;
    std::istringstream lines(out_.str());
    for (std::string line; std::getline(lines, line);) {
        // The last tab separates the value, because the key has a tab of its own.
        // "@manager\tcarInstantiated\tTrue" becomes the key "@manager\tcarInstantiated" with the
        // value "True". A key printed twice keeps its later value.
        const auto tab = line.rfind('\t');
        if (tab != std::string::npos) {
            values[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    // Here at() throws if the script never printed the key, which fails the test. The plain
    // values[...] checks get an empty text instead, which then differs from the expected one.
    auto number = [&](const std::string& key) { return std::stof(values.at(key)); };
    const std::string c = "@car\tKelvo_CarControllerV3.";
    EXPECT_EQ(values[c + "engineTorque"], "2400");
    EXPECT_NEAR(number(c + "maxspeed"), 230.0f, 0.01f);
    EXPECT_EQ(values[c + "maxEngineSoundPitch"], "1.6");
    // The ">" form follows a reference held by the component, so the inspected object is the wheel
    // itself and not the car.
    const std::string wheel = "@car>Kelvo_CarControllerV3.";
    const std::vector<std::pair<std::string, float>> x = {{"FrontLeftWheelCollider", -0.8f},
                                                          {"FrontRightWheelCollider", 0.8f},
                                                          {"RearLeftWheelCollider", -0.8f},
                                                          {"RearRightWheelCollider", 0.8f}};
    for (const auto& [name, expected] : x) {
        const std::string position = values.at(wheel + name + "\tlocalPosition");
        // A position prints as "(x, y, z)". Dropping the bracket lets stof read x and stop at the
        // comma. Left wheels are expected at -0.8 and right wheels at 0.8.
        EXPECT_NEAR(std::stof(position.substr(1)), expected, 1e-5f) << name;
    }
    const std::string fl = wheel + "FrontLeftWheelCollider\tWheelCollider.";
    EXPECT_EQ(values[fl + "suspensionDistance"], "0.5");
    EXPECT_EQ(values[fl + "suspensionSpring.damper"], "3000");
    EXPECT_EQ(values["@manager>rims[0]\tPartProperties.partNo"], "050");
    EXPECT_EQ(values["@manager>rims[1]\tlocalScale"], "(1, 0.8, 0.8)");
    EXPECT_EQ(values["@manager>tires[2]\tPartProperties.partNo"], "060");
    // A negative x scale mirrors the part, as expected for the calipers at indices 1 and 3.
    EXPECT_EQ(values["@manager>calipers[1]\tlocalScale"], "(-1, 1, 1)");
    EXPECT_EQ(values["@manager>calipers[3]\tlocalScale"], "(-1, 1, 1)");
    EXPECT_EQ(values["@manager>backLensFlares\tactiveSelf"], "True");
    EXPECT_EQ(values["@manager>brakeLensFlares\tactiveSelf"], "False");
    EXPECT_EQ(values["@car>CarKeeper.ledProjector\tProjector.orthographicSize"], "2.3");
    EXPECT_EQ(values["@car>CarKeeper.ledProjector\tProjector.aspectRatio"], "0.55");
    EXPECT_NEAR(number("@camera\tKelvo_Camera.TPSDistance"), 5.5f, 1e-5f);
    EXPECT_EQ(values["@manager\tcarInstantiated"], "True");
    const std::string body = "res:CarMaterials/carpaint_main\t";
    EXPECT_EQ(values[body + "_Color"], "(0.2, 0.4, 0.6, 1)");
    // The product is 0.828. It is compared with a tolerance because the printed text may not give
    // back the same float.
    EXPECT_NEAR(number(body + "_Glossiness"), 0.9f * 0.92f, 1e-6f);
    EXPECT_EQ(values[body + "_ReflectionGlossiness"], "0.9");
    EXPECT_EQ(values[body + "_Metallic"], "0.4");
}

}  // namespace
