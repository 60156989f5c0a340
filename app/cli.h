#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace app {

// What `driftyard play` was asked to do.
struct PlayOptions {
    bool headless = false;
    std::optional<std::filesystem::path> script;  // none: the demo script in the content folder
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    engine::LogLevel logLevel = engine::LogLevel::Warning;
    bool logLevelGiven = false;
    // Only the lines that passed the game's own log filter, as a phone's log shows them.
    bool deviceLog = false;
    std::optional<std::uint32_t> seed;  // none: the engine's fixed seed
    std::string now;                    // "system", an ISO date-time, or empty for the default
    std::optional<std::filesystem::path> deviceFile;
    // The remote values; none: <data-dir>/remote-config.json when it exists.
    std::optional<std::filesystem::path> remoteConfig;
    std::string fetch;  // ok|offline|throttled|pending|error; empty: ok with a file, else offline
    bool firebaseAvailable = true;
    std::string countryUrl;    // the country service; empty: none configured
    std::string ads = "fill";  // the ad stand-ins: fill, fail:CODE or off
    // The desktop window (without --headless).
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
};

// Reads "WxH" (each 64 to 16384); false for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Runs the command line (without the program name). Returns the process exit status:
// 0 success, 1 a failed check (expect-scene, wait-scene, prefs get of an absent key), 2 a
// usage or script error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The content folder beside the binary (or its parent), else the one in the source tree.
std::filesystem::path DefaultContentDir();

}  // namespace app
