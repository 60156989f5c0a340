/*
 * Checks the script runner's run-time behaviour, the play log filter, start instant parsing and
 * the device file loader. The runner tests start an engine on the buttons content, add hooks that
 * act at a chosen frame, run a script to its end and then compare the status, both text streams
 * and the engine's clock. A status of 0 is a finished run, 1 a wait that could not end, and 2 a
 * line that parsed but could not be carried out. The device tests share one unstarted engine per
 * test, set to desktop defaults before a file is loaded over them.
 */
#include "app/script/runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/device_file.h"
#include "app/game_setup.h"
#include "app/play_log.h"
#include "app/start_instant.h"
#include "services/native/native_popups.h"

namespace {

namespace fs = std::filesystem;

// Calls `action` at the end of the given frame: stands in for game code that acts on its own.
class FrameHook : public engine::EngineSystem {
  public:
    // Keeps a reference to the engine, so the engine must outlive the hook. The engine holds the
    // hook through a shared pointer once it is added.
    FrameHook(engine::Engine& engine, std::int64_t frame, std::function<void()> action)
        : engine_(engine), frame_(frame), action_(std::move(action)) {}
    void onLateFrame() override {
        // The test is for equality, so the action runs on the one frame whose count matches. A
        // hook added after that frame has passed does nothing.
        if (engine_.time().frameCount() == frame_) {
            action_();
        }
    }

  private:
    engine::Engine& engine_;
    std::int64_t frame_;
    std::function<void()> action_;
};

// The buttons test content, started, with in-memory preferences.
class ScriptRunnerTest : public ::testing::Test {
  protected:
    ScriptRunnerTest()
        : engine_(app::GameConfig(fs::path(DRIFTYARD_TEST_DATA) / "app" / "buttons", {})) {
        // Systems go in before start(), so they are present from the engine's first moment. Hooks
        // added by the tests come later, but before any scripted frame runs.
        app::InstallSystems(engine_);
        engine_.start();
    }

    // Parses and runs in one go on the fixture's engine. A syntax error fails the test here, so
    // the statuses the callers compare come from running the script. Output collects in out_ and
    // err_ across calls.
    int run(const std::string& script) {
        const auto parsed = app::script::ParseScript(script);
        EXPECT_TRUE(parsed.errors.empty());
        app::script::ScriptRunner runner(engine_, out_);
        return runner.run(parsed, err_);
    }

    engine::Engine engine_;
    std::ostringstream out_, err_;
};

TEST_F(ScriptRunnerTest, AWaitAtTimeScaleZeroGivesUpAfterThirtySecondsOfRealTime) {
    engine_.time().setTimeScale(0.0f);
    EXPECT_EQ(run("frames 1\nwait 1\nscene\n"), 1);
    EXPECT_NE(err_.str().find("driftyard: line 2: wait 1 cannot end: the time scale has been 0 "
                              "for 30 s of real time"),
              std::string::npos)
        << err_.str();
    EXPECT_NEAR(engine_.time().realTime(), 30.0, 0.1);
    // The failed wait ends the script, so the scene command after it prints nothing.
    EXPECT_EQ(out_.str().find("active scene"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ATimeScaleRestoredWithinTheLimitLetsTheWaitEnd) {
    engine_.time().setTimeScale(0.0f);
    // At 1/60 s a frame, frame 600 comes after 10 s of real time, well inside the 30 s limit. The
    // hook is needed because the script itself is stuck in the wait at that point.
    engine_.addSystem(
        std::make_shared<FrameHook>(engine_, 600, [this] { engine_.time().setTimeScale(1.0f); }));
    EXPECT_EQ(run("wait 1\n"), 0) << err_.str();
    // Game time starts counting when the scale returns, so it ends near 1 s and not near 11 s. The
    // tolerance is a little more than one frame of 1/60 s.
    EXPECT_NEAR(engine_.time().time(), 1.0, 0.02);
}

TEST_F(ScriptRunnerTest, TheApplicationsOwnExitsArePrintedAndAQuitEndsTheRun) {
    engine_.addSystem(std::make_shared<FrameHook>(
        engine_, 2, [this] { engine_.application().openUrl("https://example.org/privacy"); }));
    engine_.addSystem(
        std::make_shared<FrameHook>(engine_, 4, [this] { engine_.application().quit(); }));
    // The quit at frame 4 cuts the ten frames short and skips the scene command, yet the status is
    // still 0. The exact comparison of the output proves both, since a scene line would add text.
    EXPECT_EQ(run("frames 10\nscene\n"), 0) << err_.str();
    EXPECT_EQ(out_.str(), "open-url https://example.org/privacy\napp-quit\n");
    EXPECT_EQ(engine_.time().frameCount(), 4);
    EXPECT_TRUE(engine_.quitDone());
}

TEST_F(ScriptRunnerTest, DialogCommandsTypeIntoAndAnswerTheNewestOpenDialog) {
    std::vector<std::string> answers;
    // The prompt opens at the end of frame 1, so the script runs two frames before it types. The
    // callback writes into a local vector through a reference, and the script answers while that
    // vector is alive.
    engine_.addSystem(std::make_shared<FrameHook>(engine_, 1, [&answers] {
        NativePopups::ShowPrompt("Name", "your name", "Save", "Skip",
                                 [&answers](bool ok, const std::string& text) {
                                     answers.push_back((ok ? "saved " : "skipped ") + text);
                                 });
    }));
    // The two spaces between the names come out as one: the line is split into words, and the
    // words are joined again with single spaces. One more frame runs before the answers are
    // compared, so the callback need not run inside the command.
    EXPECT_EQ(run("frames 2\ndialog input Kim  Lee\ndialog ok\nframes 1\n"), 0) << err_.str();
    EXPECT_EQ(answers, (std::vector<std::string>{"saved Kim Lee"}));
}

TEST_F(ScriptRunnerTest, DialogCommandsWithNothingToAnswerAreBadLines) {
    // The line is well formed and passes the parser. Whether a dialog is open is known when the
    // line is reached, so this is found while running and gives status 2.
    EXPECT_EQ(run("frames 1\ndialog ok\n"), 2);
    EXPECT_NE(err_.str().find("line 2: no dialog is open"), std::string::npos) << err_.str();
}

TEST_F(ScriptRunnerTest, TypingIntoADialogWithoutATextFieldIsABadLine) {
    engine_.addSystem(std::make_shared<FrameHook>(
        engine_, 1, [] { NativePopups::ShowAlert("Title", "Message", "OK", [] {}); }));
    // An alert has buttons but no text field, so the open dialog alone is not enough for typing.
    EXPECT_EQ(run("frames 2\ndialog input Kim\n"), 2);
    EXPECT_NE(err_.str().find("line 2: the open dialog has no text field"), std::string::npos)
        << err_.str();
}

TEST(PlayLog, LogAllShowsWhatTheGameFilterHidesAndDeviceLogShowsOnlyWhatPassed) {
    struct Case {
        std::vector<std::string> options;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "warning: shown\n"},
        {{"--log", "all"}, "log: hidden\nwarning: shown\n"},
        {{"--log", "error"}, ""},
        {{"--device-log"}, "warning: shown\n"},
    };
    for (const Case& c : cases) {
        app::PlayOptions options;
        for (std::size_t i = 0; i < c.options.size(); ++i) {
            if (c.options[i] == "--log") {
                // Reads the value from the next option, so a case that lists --log must give a
                // level after it. The word "all" is mapped to Info here, and other words must be
                // names parseLogLevel knows, as its result is dereferenced unchecked.
                options.logLevel = c.options[i + 1] == "all"
                                       ? engine::LogLevel::Info
                                       : *engine::parseLogLevel(c.options[i + 1]);
                options.logLevelGiven = true;
            }
            // The flag is combined with its old value, so a later option cannot switch it off
            // again.
            options.deviceLog = options.deviceLog || c.options[i] == "--device-log";
        }
        engine::Log log;
        std::ostringstream err;
        // The order matters. The filter is set first, one message is logged before connecting and
        // one after, so each case covers both earlier and later messages. With "--log error"
        // neither gets through, since a warning ranks below an error.
        log.setFilter(engine::LogFilter::WarningsAndWorse);
        log.info("hidden");  // before the log is connected: printed by the same rule
        app::ConnectPlayLog(log, options, err);
        log.warning("shown");
        EXPECT_EQ(err.str(), c.expected) << (c.options.empty() ? "" : c.options[0]);
    }
}

TEST(StartInstant, ReadsIsoDateTimesAndRefusesTheRest) {
    using namespace std::chrono;
    const auto newYear = sys_days{year{2026} / 1 / 1};
    struct Case {
        const char* text;
        std::optional<system_clock::time_point> expected;
    };
    // Text without an offset is read as UTC, and an offset is subtracted: 02:30 at +02:30 and
    // 23:00 the evening before at -01:00 are both midnight UTC. The refused texts include February
    // 29 in a year that is not a leap year, hour 24, and a valid time followed by extra letters.
    const Case cases[] = {
        {"2026-01-01T00:00:00Z", newYear},
        {"2026-01-01", newYear},
        {"2026-01-01T00:00", newYear},
        {"2026-01-01T02:30:00+02:30", newYear},
        {"2025-12-31T23:00:00-01:00", newYear},
        {"2026-01-01T00:00:01.5Z", newYear + milliseconds(1500)},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-02-29", std::nullopt},
        {"2026-01-01T24:00:00Z", std::nullopt},
        {"2026-01-01T00:00:00Zulu", std::nullopt},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::ParseStartInstant(c.text), c.expected) << c.text;
    }
}

class DeviceFileTest : public ::testing::Test {
  protected:
    // The engine is never started here; the device values can be set and read without it.
    DeviceFileTest() : engine_(engine::EngineConfig{}) { app::ApplyDesktopDevice(engine_); }

    // Writes the text to a temporary file named after the running test, loads it and deletes it.
    // The path stays in file_ so that a test can look for it in the log.
    void load(const std::string& text) {
        file_ = fs::temp_directory_path() /
                (std::string("driftyard-device-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(file_) << text;
        app::LoadDeviceFile(file_, engine_);
        fs::remove(file_);
    }

    engine::Engine engine_;
    fs::path file_;
};

TEST_F(DeviceFileTest, TheDesktopDefaultsStandUntilAFileSetsAField) {
    EXPECT_EQ(engine_.device().uniqueIdentifier, "driftyard-desktop");
    EXPECT_EQ(engine_.device().operatingSystem, "Android OS 13 / API-33 (driftyard desktop)");
    EXPECT_EQ(engine_.device().deviceModel, "driftyard desktop");
    EXPECT_EQ(engine_.device().systemMemoryMB, 8192);
    EXPECT_EQ(engine_.device().graphicsMemoryMB, 2048);
    EXPECT_EQ(engine_.device().batteryLevel(), 1.0f);
    EXPECT_EQ(engine_.device().sdkInt, 33);
    EXPECT_EQ(engine_.device().reachability, engine::NetworkReachability::LocalNetwork);
    EXPECT_EQ(engine_.screen().density, 2.625f);
    EXPECT_TRUE(engine_.device().permissionGranted("android.permission.CAMERA"));

    // Sets a value different from the default for each field checked above except the camera
    // permission, so a field that was ignored would show.
    load(R"({"uniqueId": "phone-7", "os": "Android OS 9 / API-28", "model": "Pixelish",
             "systemMemoryMB": 2048, "graphicsMemoryMB": 512, "battery": 0.15, "sdkInt": 28,
             "network": "carrier", "density": 3.0,
             "screen": {"width": 2400, "height": 1080, "dpi": 480},
             "safeArea": {"x": 80, "y": 0, "width": 2240, "height": 1080},
             "permissions": {"android.permission.POST_NOTIFICATIONS": "denied"},
             "installedPackages": ["com.example.maps"], "productName": "Yard", "version": "2.1"})");
    EXPECT_EQ(engine_.device().uniqueIdentifier, "phone-7");
    EXPECT_EQ(engine_.device().operatingSystem, "Android OS 9 / API-28");
    EXPECT_EQ(engine_.device().deviceModel, "Pixelish");
    EXPECT_EQ(engine_.device().systemMemoryMB, 2048);
    EXPECT_EQ(engine_.device().graphicsMemoryMB, 512);
    EXPECT_EQ(engine_.device().batteryLevel(), 0.15f);
    EXPECT_EQ(engine_.device().sdkInt, 28);
    EXPECT_EQ(engine_.device().reachability, engine::NetworkReachability::CarrierData);
    EXPECT_EQ(engine_.screen().density, 3.0f);
    EXPECT_EQ(engine_.screen().width, 2400);
    EXPECT_EQ(engine_.screen().dpi, 480.0f);
    EXPECT_EQ(engine_.screen().safeArea().x, 80.0f);
    EXPECT_EQ(engine_.screen().safeArea().width, 2240.0f);
    EXPECT_FALSE(engine_.device().permissionGranted("android.permission.POST_NOTIFICATIONS"));
    // The permissions object is merged and does not replace the defaults: a permission the file
    // leaves out stays granted.
    EXPECT_TRUE(engine_.device().permissionGranted("android.permission.CAMERA"));
    EXPECT_EQ(engine_.device().installedPackages, std::vector<std::string>{"com.example.maps"});
    EXPECT_EQ(engine_.application().productName, "Yard");
    EXPECT_EQ(engine_.application().version, "2.1");
    // No warning may appear, which proves that the loader knows all the names in the file and
    // accepts their shapes.
    EXPECT_EQ(engine_.log().count(engine::LogLevel::Warning), 0u);
}

TEST_F(DeviceFileTest, UnknownOrMisshapenFieldsWarnAndKeepTheirDefaults) {
    // One bad field does not spoil the others: the model is still taken. The quoted "33" spells
    // the default number, so it is the warning that shows the text was refused.
    load(R"({"model": "Tablet", "colour": "red", "sdkInt": "33", "network": "wifi",
             "permissions": {"android.permission.CAMERA": "maybe"}})");
    EXPECT_EQ(engine_.device().deviceModel, "Tablet");
    EXPECT_EQ(engine_.device().sdkInt, 33);
    EXPECT_EQ(engine_.device().reachability, engine::NetworkReachability::LocalNetwork);
    EXPECT_TRUE(engine_.device().permissionGranted("android.permission.CAMERA"));
    EXPECT_TRUE(engine_.log().containsSubstring(engine::LogLevel::Warning, "'colour'"));
    EXPECT_TRUE(engine_.log().containsSubstring(engine::LogLevel::Warning, "'sdkInt'"));
    EXPECT_TRUE(engine_.log().containsSubstring(engine::LogLevel::Warning, "'network'"));
    EXPECT_TRUE(engine_.log().containsSubstring(engine::LogLevel::Warning,
                                                "'permissions.android.permission.CAMERA'"));
}

TEST_F(DeviceFileTest, AMalformedFileIsAnErrorNamingItAndChangesNothing) {
    for (const char* text : {R"({"model": "Tablet", )", R"(["model", "Tablet"])", ""}) {
        // Clears the log so that an error from the previous text cannot satisfy this round. The
        // three texts are a cut-off object, an array at the top level and an empty file.
        engine_.log().clear();
        load(text);
        EXPECT_EQ(engine_.device().deviceModel, "driftyard desktop") << text;
        EXPECT_TRUE(engine_.log().containsSubstring(engine::LogLevel::Error, file_.string()))
            << text;
    }
}

}  // namespace
