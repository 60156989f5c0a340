// The readers under fuzzing: one registration each. A later reader of outside data (damage
// files, upgrade records, device and remote files) adds its entry to Readers().
#include <fstream>
#include <memory>
#include <sstream>

#include "app/device_file.h"
#include "app/game_setup.h"
#include "app/remote_config_file.h"
#include "app/script/parser.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scenes.h"
#include "fuzz_harness.h"
#include "platform/firebase/firebase_stand_in.h"
#include "services/analytics/json_helper.h"
#include "services/analytics/zq_remote_config.h"
#include "services/native/native_popups.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(DRIFTYARD_SOURCE_DIR) / "content";

// Reads the files in all subfolders whose extension matches, dot included (".json"). A missing
// folder makes the iterator throw instead of giving an empty list.
std::vector<std::string> filesBelow(const fs::path& folder, std::string_view extension) {
    std::vector<std::string> texts;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());  // the same seeds in the same order every run
    for (const fs::path& p : paths) {
        texts.push_back(ReadFile(p));
    }
    return texts;
}

// A content folder that sees the game's resources and has room for the input.
std::unique_ptr<ScratchDir> scratchContent(std::string_view label) {
    auto dir = std::make_unique<ScratchDir>(label);
    // "Fuzz" is a real folder among links, so inputs are written here and not into the source
    // tree. The game's resources must have no entry of that name, or making its link would throw.
    fs::create_directories(dir->path() / "resources" / "Fuzz");
    fs::create_directories(dir->path() / "scenes");
    for (const auto& entry : fs::directory_iterator(kContent / "resources")) {
        // Linked, not copied. When ScratchDir removes the folder, remove_all deletes the links
        // without following them, so the source content stays.
        fs::create_directory_symlink(entry.path(),
                                     dir->path() / "resources" / entry.path().filename());
    }
    // The single scene in the list is the one loadNow(0) asks for; the scene reader writes its
    // file as scenes/Fuzz.json.
    WriteFile(dir->path() / "build.json", R"(["Fuzz"])");
    return dir;
}

// An engine of the whole game on a scratch content folder, with in-memory preferences.
struct GameOnScratch {
    explicit GameOnScratch(std::string_view label)
        : content(scratchContent(label)),
          engine(std::make_unique<engine::Engine>(app::GameConfig(content->path(), {}))) {
        app::InstallSystems(*engine);
    }
    // Declared before the engine on purpose: members are built in this order, and the engine's
    // config needs the folder's path. They are destroyed in reverse, so the engine is gone before
    // its folder is deleted.
    std::unique_ptr<ScratchDir> content;
    std::unique_ptr<engine::Engine> engine;
};

// Steps of a fixed 1/60 s, independent of the clock, so an input behaves alike on fast and slow
// machines. Three frames cover 0.05 s of game time.
void frames(engine::Engine& engine, int count) {
    for (int i = 0; i < count; ++i) {
        engine.runFrame(1.0f / 60.0f);
    }
}

// Written by Prefs itself, so the seed has the format the reader expects. The values cover the
// kinds that are easy to lose on the way: a negative zero, a numeric text with a leading zero,
// quotes, a line break and a two-byte UTF-8 letter.
std::string prefsSeed() {
    engine::Log log;
    engine::Prefs prefs(log);
    prefs.setInt("Cash", 1500);
    prefs.setInt("AppOpen", 1);
    prefs.setFloat("AudioVolume", 0.75f);
    prefs.setFloat("Odd", -0.0f);
    prefs.setString("CurrentCarID", "010");
    prefs.setString("Name", "Ada \"Yard\"\n\xC3\xA9");
    return prefs.serialize();
}

}  // namespace

// Each entry holds a name, its seeds and a factory. Seeds are read while the list is built, but
// scratch folders and engines are made only when a factory runs. The factory returns the function
// that takes one input after another; its captured shared_ptr keeps the fixture alive for as long
// as that function exists. Whatever an input leaves in a shared fixture is seen by the next one,
// so the functions reset what matters.
std::vector<Reader> Readers() {
    std::vector<Reader> readers;

    readers.push_back({"prefs", {prefsSeed()}, [] {
                           auto dir = std::make_shared<ScratchDir>("fuzz-prefs");
                           return ReadInput([dir](std::string_view input) {
                               WriteFile(dir->path() / "prefs.json", input);
                               // Log and Prefs are new for each input, so no key survives from the
                               // one before. The log comes first because Prefs is built on it and
                               // must go before it.
                               engine::Log log;
                               engine::Prefs prefs(log, dir->path());
                               for (const std::string& key : prefs.keys()) {
                                   (void)prefs.value(key);
                               }
                               (void)prefs.serialize();
                           });
                       }});

    readers.push_back({"build", {ReadFile(kContent / "build.json")}, [] {
                           auto dir = std::make_shared<ScratchDir>("fuzz-build");
                           return ReadInput([dir](std::string_view input) {
                               WriteFile(dir->path() / "build.json", input);
                               engine::EngineConfig config;
                               config.contentDir = dir->path();
                               // A new engine per input, started on a folder that holds nothing
                               // but build.json. Scenes named by the input therefore have no file
                               // there, and start() has to get past that as well.
                               engine::Engine engine(config);
                               engine.start();
                           });
                       }});

    readers.push_back({"scene", filesBelow(kContent / "scenes", ".json"), [] {
                           auto game = std::make_shared<GameOnScratch>("fuzz-scene");
                           return ReadInput([game](std::string_view input) {
                               // Overwrites the same file each time; the engine is kept, as
                               // setting up the whole game for every input would be slow.
                               WriteFile(game->content->path() / "scenes" / "Fuzz.json", input);
                               game->engine->log().clear();
                               game->engine->scenes().loadNow(0);
                               // Loading alone would not run the objects the input describes; a
                               // few frames do.
                               frames(*game->engine, 3);
                           });
                       }});

    readers.push_back(
        {"template", filesBelow(kContent / "resources", ".json"), [] {
             auto game = std::make_shared<GameOnScratch>("fuzz-template");
             return ReadInput([game](std::string_view input) {
                 engine::Engine& engine = *game->engine;
                 WriteFile(game->content->path() / "resources" / "Fuzz" / "Input.json", input);
                 engine.log().clear();
                 // Every input goes by the same name, Fuzz/Input, so whatever was loaded under it
                 // before has to be dropped, or the new file might not be read.
                 engine.resources().clear();
                 // An input that yields no object skips the frames but is still offered to
                 // loadAsset below.
                 if (engine::Handle<engine::GameObject> root =
                         engine.resources().loadObject("Fuzz/Input")) {
                     // The copy may destroy itself while it runs (a timed destroyer in the
                     // template), so it is held by handle.
                     const engine::Handle<engine::GameObject> copy =
                         engine::handleOf(engine.instantiate(*root));
                     frames(engine, 3);
                     // The handle is false if the copy already went away during the three frames;
                     // destroying it again would go through a dead reference.
                     if (copy) {
                         engine.destroy(*copy);
                     }
                     // If destroy puts work off to the next frame, that work now happens within
                     // this input and not in the following one.
                     frames(engine, 1);
                 }
                 (void)engine.resources().loadAsset("Fuzz/Input");
             });
         }});

    readers.push_back({"script", {ReadFile(kContent / "demo.script")}, [] {
                           // Needs no fixture, since the parser gets the text directly. Nothing is
                           // caught here, so an exception from ParseScript counts as a failure of
                           // the reader.
                           return ReadInput([](std::string_view input) {
                               (void)app::script::ParseScript(input);
                           });
                       }});

    // The remote values file, served and read into the remote switches as a fetch would.
    readers.push_back({"remote-config", {ReadFile(kContent / "remote-config.example.json")}, [] {
                           auto game = std::make_shared<GameOnScratch>("fuzz-remote");
                           return ReadInput([game](std::string_view input) {
                               const app::RemoteValuesRead read =
                                   app::ParseRemoteValues(std::string(input));
                               // A refused file ends here, before the services or the remote
                               // switches are touched.
                               if (!read.values) {
                                   return;
                               }
                               firebase::FirebaseStandIn& services =
                                   firebase::FirebaseStandIn::of(*game->engine);
                               // The order matters: the values must be on the server before the
                               // fetch, and the fetch finished before the activation. The finish
                               // calls complete both steps at once, so no frames are needed before
                               // the switches are read.
                               services.setServerValues(*read.values);
                               services.FetchAsync(0);
                               services.finishFetch(firebase::FetchOutcome::Ok);
                               services.ActivateAsync();
                               services.finishActivation();
                               ZQRemoteConfig::FetchRemoteVariables();
                               // The switches are static and would outlive this input, so they are
                               // reset before the next one.
                               ZQRemoteConfig::ResetStatics();
                               game->engine->log().clear();
                           });
                       }});

    // The device facts file of --device, read over the desktop defaults.
    readers.push_back(
        {"device",
         {R"({"uniqueId": "phone-7", "os": "Android OS 9 / API-28", "model": "Pixelish",
              "systemMemoryMB": 2048, "graphicsMemoryMB": 512, "battery": 0.15, "sdkInt": 28,
              "network": "carrier", "density": 3.0,
              "screen": {"width": 2400, "height": 1080, "dpi": 480},
              "safeArea": {"x": 80, "y": 0, "width": 2240, "height": 1080},
              "permissions": {"android.permission.POST_NOTIFICATIONS": "denied"},
              "installedPackages": ["com.example.maps"], "productName": "Yard", "version": "2.1"})"},
         [] {
             auto game = std::make_shared<GameOnScratch>("fuzz-device");
             auto dir = std::make_shared<ScratchDir>("fuzz-device-file");
             return ReadInput([game, dir](std::string_view input) {
                 WriteFile(dir->path() / "device.json", input);
                 // The defaults are applied again for each input. Without this, a field that the
                 // file leaves out would keep the value of an earlier input.
                 app::ApplyDesktopDevice(*game->engine);
                 app::LoadDeviceFile(dir->path() / "device.json", *game->engine);
                 game->engine->log().clear();
             });
         }});

    // A remote list of texts ("deviceIds").
    readers.push_back({"remote-list", {"[\"dev-1\",\"dev-2\"]", "[]"}, [] {
                           return ReadInput([](std::string_view input) {
                               // JsonError is an accepted answer to bad text; any other exception
                               // still gets out.
                               try {
                                   (void)JsonHelper::FromJson(std::string(input));
                               } catch (const engine::JsonError&) {
                               }
                           });
                       }});

    // The answer payload the phone's dialogs send back ("<id>|<value>").
    readers.push_back({"dialog-answer", {"abc|OK", "abc|x|y", "|OK", "abc|"}, [] {
                           auto game = std::make_shared<GameOnScratch>("fuzz-dialog");
                           NativePopups::Bootstrap(*game->engine);
                           return ReadInput([game](std::string_view input) {
                               const std::string payload(input);
                               for (int entry = 0; entry < 3; ++entry) {
                                   // Registered again in each round, because the handler before
                                   // may have used the request up. The id matches the seeds that
                                   // start with "abc"; changed ids exercise the path for an
                                   // unknown request. One entry carries all three callbacks, so it
                                   // serves whichever handler runs.
                                   NativePopups::_reqs["abc"] = {[] {}, [](bool) {},
                                                                 [](bool, const std::string&) {}};
                                   NativePopups& bridge = *NativePopups::_instance;
                                   if (entry == 0) {
                                       bridge.OnAlertOk(payload);
                                   } else if (entry == 1) {
                                       bridge.OnConfirmResult(payload);
                                   } else {
                                       bridge.OnPromptResult(payload);
                                   }
                               }
                               // The map is static, so a request left unanswered would still be
                               // waiting at the next input.
                               NativePopups::_reqs.clear();
                           });
                       }});

    return readers;
}

// The random number keeps apart the folders of runs that go on at the same time with the same
// label.
ScratchDir::ScratchDir(std::string_view label) {
    std::random_device device;
    path_ = fs::temp_directory_path() /
            (std::string("driftyard-") + std::string(label) + "-" + std::to_string(device()));
    fs::create_directories(path_);
}

// Uses the error_code form, as an exception leaving a destructor would end the program. If removal
// fails, the folder simply stays behind.
ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncation matters because inputs reuse one path: a short input must not keep the tail of a
// longer one. The temporary stream is closed at the end of the statement, so a reader that opens
// the file next sees all of it. The parent folder must exist already; a failed open is not
// reported.
void WriteFile(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace fuzz
