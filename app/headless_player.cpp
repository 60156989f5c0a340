/*
 * Plays a script in the game without a window and returns the exit status. Whatever can be refused
 * early is checked first: the script, the content folder and the lock on the data folder, before a
 * starting save is written or an engine built. The engine then receives its device, clock, systems
 * and services, and only after that is it started. The ad mode is applied to the started game, and
 * the script runs last. Game events go to the output stream and refusals to the error stream.
 */
#include "app/headless_player.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/ad_stand_ins.h"
#include "app/device_file.h"
#include "app/game_setup.h"
#include "app/play_log.h"
#include "app/prefs_command.h"
#include "app/remote_config_file.h"
#include "app/script/parser.h"
#include "app/script/runner.h"
#include "app/start_instant.h"
#include "engine/base/files.h"
#include "engine/core/engine.h"
#include "platform/android/android_bridge.h"
#include "platform/firebase/firebase_stand_in.h"
#include "platform/http/country_service.h"
#include "platform/review/review_stand_in.h"

namespace app {
namespace {

// An empty optional means that the file could not be opened, while an empty file gives an empty
// text.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void SetStartInstant(engine::Engine& engine, const PlayOptions& options) {
    if (options.now == "system") {
        engine.time().setWallNow(engine::Time::WallClock::now());
        return;
    }
    // Without a given time the fixed default is used, so repeated runs begin at the same instant.
    // A text that does not parse leaves the engine's clock alone.
    const auto start = ParseStartInstant(options.now.empty() ? kDefaultStartInstant
                                                             : std::string_view(options.now));
    if (start) {
        engine.time().setWallNow(*start);
    }
}

// The services on their real-clock timings, serving the remote values file.
void InstallServices(engine::Engine& engine, const PlayOptions& options, std::ostream& out) {
    firebase::FirebaseStandIn& services = firebase::FirebaseStandIn::of(engine);
    std::optional<std::filesystem::path> file = options.remoteConfig;
    // A file named by the user is used without this existence test, so a missing one still reaches
    // the loader. Only the default beside the saves is optional, and the error code keeps that
    // test from throwing.
    if (!file) {
        const std::filesystem::path beside = options.dataDir / "remote-config.json";
        std::error_code ec;
        if (std::filesystem::exists(beside, ec)) {
            file = beside;
        }
    }
    std::optional<RemoteValues> values;
    if (file) {
        values = LoadRemoteValues(*file, engine.log());
    }
    firebase::FetchOutcome outcome =
        options.fetch.empty()
            ? firebase::FetchOutcome::Ok
            : firebase::ParseFetchOutcome(options.fetch).value_or(firebase::FetchOutcome::Ok);
    // Without values a fetch cannot succeed, so Ok, whether requested or assumed, becomes Offline.
    // The other outcomes stay as requested, with or without values.
    if (values) {
        services.setServerValues(std::move(*values));
    } else if (outcome == firebase::FetchOutcome::Ok) {
        outcome = firebase::FetchOutcome::Offline;  // nothing to serve
    }
    services.setAutomatic({options.firebaseAvailable ? firebase::DependencyStatus::Available
                                                     : firebase::DependencyStatus::UnavailableOther,
                           outcome});
    // This listener and the two below hold the output stream by reference, so it must outlive the
    // engine.
    services.setEventListener([&out](const std::string& line) { out << line << '\n'; });
    platform::http::CountryService::of(engine).baseUrl = options.countryUrl;
    review::ReviewStandIn& store = review::ReviewStandIn::of(engine);
    store.setAutomatic(true);
    store.setListener([&out](const std::string& line) { out << line << '\n'; });
    android::AndroidBridge::of(engine).setListener(
        [&out](const std::string& line) { out << line << '\n'; });
}

}  // namespace

int RunHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    const std::filesystem::path scriptPath =
        options.script ? *options.script : options.contentDir / "demo.script";
    const auto scriptText = ReadText(scriptPath);
    if (!scriptText) {
        err << "driftyard: cannot read the script " << scriptPath << '\n';
        return 2;
    }
    const script::ParsedScript parsed = script::ParseScript(*scriptText);
    // All the errors are listed before leaving, so a script can be corrected in one pass.
    if (!parsed.errors.empty()) {
        for (const script::ScriptError& e : parsed.errors) {
            err << "driftyard: line " << e.line << ": " << e.message << " (" << scriptPath.string()
                << ")\n";
        }
        return 2;
    }
    if (!std::filesystem::is_directory(options.contentDir)) {
        err << "driftyard: no content folder at " << options.contentDir << '\n';
        return 2;
    }
    // One game per data folder: a second one would save over this one's saves.
    std::optional<engine::FolderLock> folderLock;
    // The lock is declared outside this block and before the engine, so it is held for the whole
    // run and released only after the engine is gone. With no data folder there is nothing to
    // lock.
    if (!options.dataDir.empty()) {
        try {
            // A wait of zero refuses a busy folder at once. An exception means that locking itself
            // failed, an empty result that another game holds the folder.
            folderLock = engine::FolderLock::acquire(options.dataDir, std::chrono::milliseconds(0));
        } catch (const engine::EngineError& e) {
            err << "driftyard: " << e.what() << '\n';
            return 2;
        }
        if (!folderLock) {
            err << "driftyard: " << AnotherGameMessage(options.dataDir) << '\n';
            return 2;
        }
    }
    // The starting save is written before the game opens it.
    for (const script::ScriptLine& line : parsed.lines) {
        // Only commands with such a step act here, in script order and with the lock already held.
        // A failure ends the run with the status it carries.
        if (line.entry->beforeStart) {
            try {
                line.entry->beforeStart(line.args, options.dataDir);
            } catch (const script::ScriptFailure& failure) {
                err << "driftyard: line " << line.line << ": " << failure.what() << '\n';
                return failure.status();
            }
        }
    }

    engine::EngineConfig config = GameConfig(options.contentDir, options.dataDir);
    if (options.seed) {
        config.randomSeed = *options.seed;
    }
    // Has to be set before the configuration is moved into the engine. It refers to the options
    // and the error stream, which both belong to the caller and so outlive the engine.
    config.connectLog = [&](engine::Log& log) { ConnectPlayLog(log, options, err); };
    engine::Engine engine(std::move(config));
    // The desktop values go first, so that the file overrides only the facts it names.
    ApplyDesktopDevice(engine);
    if (options.deviceFile) {
        LoadDeviceFile(*options.deviceFile, engine);
    }
    SetStartInstant(engine, options);
    InstallSystems(engine);
    InstallAdStandIns(engine, options.ads, out);
    InstallServices(engine, options, out);
    // Added before the start, so the first scene is reported as well.
    engine.scenes().addChangeListener(
        [&out](const std::string& name, int) { out << "scene " << name << '\n'; });
    if (!engine.start()) {
        err << "driftyard: the build list in " << options.contentDir << " names no scene\n";
        return 2;
    }
    // Comes after the start, once the first scene has loaded, and before the script, so with "off"
    // the first command already meets a game without the ad controller.
    ApplyAdsMode(engine, options.ads);

    script::ScriptRunner runner(engine, out);
    return runner.run(parsed, err);
}

}  // namespace app
