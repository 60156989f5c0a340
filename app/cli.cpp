/*
 * Turns the command line into options and positional words, then hands over to the command named
 * by the first word. The play and prefs commands share one option reader, so both accept the same
 * options in any position after the command. Folder defaults are filled in after reading, and only
 * where no option gave a folder. A wording problem travels back as text and ends in the usage
 * message with status 2; otherwise the called command decides the status.
 */
#include "app/cli.h"

#include "app/ad_stand_ins.h"

#include <cstdlib>
#include <limits>
#include <ostream>

#include "app/headless_player.h"
#include "app/prefs_command.h"
#include "app/script/command_table.h"
#include "app/start_instant.h"
#include "app/window_player.h"
#include "engine/base/files.h"
#include "engine/base/json.h"
#include "platform/firebase/firebase_stand_in.h"

#ifdef __linux__
#include <unistd.h>
#endif

namespace app {
namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  driftyard play [--window WxH] [--fullscreen] [--data-dir DIR] [--content DIR] [--log "
    "LEVEL]\n"
    "  driftyard play --headless [--script FILE] [--data-dir DIR] [--content DIR] [--log LEVEL] "
    "[--ads MODE]\n"
    "                 [--device-log] [--seed N] [--now START] [--device FILE]\n"
    "                 [--remote-config FILE] [--fetch ok|offline|throttled|pending|error]\n"
    "                 [--firebase available|unavailable] [--country-url URL]\n"
    "  driftyard prefs list [--data-dir DIR]\n"
    "  driftyard prefs get KEY [--data-dir DIR]\n"
    "  driftyard prefs set KEY int|float|string VALUE [--data-dir DIR]\n"
    "  driftyard prefs delete KEY [--data-dir DIR]\n"
    "  driftyard help script\n";

// Returns the usage status itself, so a caller can report and leave in one statement.
int Usage(std::ostream& err, const std::string& problem) {
    err << "driftyard: " << problem << '\n' << kUsage;
    return 2;
}

std::filesystem::path ExecutableDir() {
#ifdef __linux__
    // The link names the running binary, so the result does not depend on the folder the program
    // was started from. The error code keeps a failed read from throwing; the current folder is
    // then used, as it is on other platforms.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        return exe.parent_path();
    }
#endif
    return std::filesystem::current_path();
}

// Reads "--name VALUE" options anywhere among the words after the subcommand; returns an
// error text or empty.
std::string ReadOptions(const std::vector<std::string>& args, size_t from, PlayOptions& play,
                        std::vector<std::string>& positional) {
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word, whatever it looks like, and moves the loop past it. For "--seed 7"
        // the index goes from the name to the 7, and the loop then continues with the word after.
        // At the end of the list it returns false and the index stays.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            play.headless = true;
        } else if (a == "--script") {
            if (!value(v))
                return "--script needs a file";
            play.script = v;
        } else if (a == "--data-dir") {
            if (!value(v))
                return "--data-dir needs a folder";
            play.dataDir = v;
        } else if (a == "--content") {
            if (!value(v))
                return "--content needs a folder";
            play.contentDir = v;
        } else if (a == "--window") {
            // The order of the two tests matters: the first one fills the text that the second one
            // parses.
            if (!value(v) || !ParseWindowSize(v, play.windowWidth, play.windowHeight))
                return "--window needs a size such as 1280x720";
        } else if (a == "--fullscreen") {
            play.fullscreen = true;
        } else if (a == "--log") {
            if (!value(v))
                return "--log needs a level";
            // "all" is an extra name for the Info level; every other word goes to the parser.
            auto level = v == "all" ? engine::LogLevel::Info : engine::parseLogLevel(v);
            if (!level)
                return "unknown log level '" + v + "' (all, info, warning, error)";
            play.logLevel = *level;
            // Lets later code tell a level that was asked for from the default, even when both are
            // Warning.
            play.logLevelGiven = true;
        } else if (a == "--device-log") {
            play.deviceLog = true;
        } else if (a == "--seed") {
            if (!value(v))
                return "--seed needs a number";
            const auto seed = engine::parseIntText(v);
            // The range is checked before the cast, which would otherwise wrap 4294967296 to 0 and
            // -1 to 4294967295.
            if (!seed || *seed < 0 || *seed > std::numeric_limits<std::uint32_t>::max())
                return "--seed takes a whole number from 0 to 4294967295, not '" + v + "'";
            play.seed = static_cast<std::uint32_t>(*seed);
        } else if (a == "--now") {
            if (!value(v))
                return "--now needs an ISO date-time or 'system'";
            // Parsed here only to refuse a bad text early. The text itself is stored, and the
            // player parses it again when it sets the clock.
            if (v != "system" && !ParseStartInstant(v))
                return "--now takes an ISO date-time (2026-01-01T00:00:00Z) or 'system', not '" +
                       v + "'";
            play.now = v;
        } else if (a == "--ads") {
            if (!value(v))
                return "--ads needs fill, fail:CODE or off";
            // Checking the mode now makes an unknown error code a usage error, before any engine
            // exists.
            if (!IsAdsMode(v))
                return "--ads takes fill, fail:CODE (an ad error code) or off, not '" + v + "'";
            play.ads = v;
        } else if (a == "--device") {
            if (!value(v))
                return "--device needs a file";
            play.deviceFile = v;
        } else if (a == "--remote-config") {
            if (!value(v))
                return "--remote-config needs a file";
            play.remoteConfig = v;
        } else if (a == "--fetch") {
            if (!value(v) || !firebase::ParseFetchOutcome(v))
                return "--fetch takes ok, offline, throttled, pending or error";
            play.fetch = v;
        } else if (a == "--firebase") {
            if (!value(v) || (v != "available" && v != "unavailable"))
                return "--firebase takes available or unavailable";
            // The test above leaves just two possible words, so anything other than "available"
            // means unavailable.
            play.firebaseAvailable = v == "available";
        } else if (a == "--country-url") {
            if (!value(v))
                return "--country-url needs a URL";
            play.countryUrl = v;
        } else if (a.rfind("--", 0) == 0) {
            // This branch has to stay behind all the known names, since it catches each remaining
            // word that starts with two dashes.
            return "unknown option '" + a + "'";
        } else {
            // A word with a single dash also lands here, which lets "prefs set KEY int -5" pass
            // its negative number.
            positional.push_back(a);
        }
    }
    return {};
}

int RunPrefs(const std::vector<std::string>& words, const std::filesystem::path& dataDir,
             std::ostream& out, std::ostream& err) {
    // With no words the verb is empty, matches no branch and ends in the usage message. So does a
    // known verb with the wrong number of words.
    const std::string verb = words.empty() ? "" : words[0];
    if (verb == "list" && words.size() == 1) {
        return ListPrefs(dataDir, out, err);
    }
    if (verb == "get" && words.size() == 2) {
        return GetPref(dataDir, words[1], out, err);
    }
    if (verb == "delete" && words.size() == 2) {
        return DeletePref(dataDir, words[1], err);
    }
    // Everything after the type is joined with single spaces, so an unquoted "set title string Big
    // Red" stores "Big Red".
    if (verb == "set" && words.size() >= 4) {
        std::string value = words[3];
        for (size_t i = 4; i < words.size(); ++i) {
            value += ' ' + words[i];
        }
        const int status = SetPref(dataDir, words[1], words[2], value, err);
        // Status 2 means the request itself was wrong, so the usage text follows; other statuses
        // go back without it.
        if (status == 2) {
            err << kUsage;
        }
        return status;
    }
    return Usage(err, "prefs takes 'list', 'get KEY', 'set KEY TYPE VALUE' or 'delete KEY'");
}

}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "1280x720" gives "1280" and "720". The outputs are written only after
    // both numbers pass, so on failure the caller keeps its earlier size.
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const auto w = engine::parseIntText(text.substr(0, x));
    const auto h = engine::parseIntText(text.substr(x + 1));
    if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) {
        return false;
    }
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

std::filesystem::path DefaultContentDir() {
    const std::filesystem::path exeDir = ExecutableDir();
    // A candidate counts only when it holds a "scenes" folder, so an unrelated folder named
    // content is passed over. For a binary in build/bin, build/bin/content is tried before
    // build/content.
    for (const auto& candidate : {exeDir / "content", exeDir.parent_path() / "content"}) {
        if (std::filesystem::is_directory(candidate / "scenes")) {
            return candidate;
        }
    }
#ifdef DRIFTYARD_SOURCE_DIR
    // The last resort is returned without looking whether it exists; RunHeadless makes that check
    // before it plays.
    return std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
#else
    return exeDir / "content";
#endif
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return Usage(err, "no command");
    }
    PlayOptions options;
    std::vector<std::string> positional;
    const std::string& command = args[0];
    if (command == "play") {
        if (auto problem = ReadOptions(args, 1, options, positional); !problem.empty()) {
            return Usage(err, problem);
        }
        // The play command has no positional words, so a leftover one is reported instead of being
        // ignored.
        if (!positional.empty()) {
            return Usage(err, "unexpected argument '" + positional[0] + "'");
        }
        if (options.dataDir.empty())
            options.dataDir = engine::defaultDataDirectory();
        if (options.contentDir.empty())
            options.contentDir = DefaultContentDir();
        if (!options.headless) {
            return RunWindow(options, out, err);
        }
        return RunHeadless(options, out, err);
    }
    if (command == "prefs") {
        if (auto problem = ReadOptions(args, 1, options, positional); !problem.empty()) {
            return Usage(err, problem);
        }
        if (options.dataDir.empty())
            options.dataDir = engine::defaultDataDirectory();
        // Only the data folder is used from the options. The others are still read and checked, so
        // a malformed one stops the command.
        return RunPrefs(positional, options.dataDir, out, err);
    }
    if (command == "--help" || command == "help") {
        // Help that was asked for goes to the normal output with status 0, while the same usage
        // text after a mistake goes to the error stream with status 2.
        if (args.size() == 2 && args[1] == "script") {
            script::PrintCommandTable(out);
            return 0;
        }
        if (args.size() > 1) {
            return Usage(err, "help takes nothing or 'script'");
        }
        out << kUsage;
        return 0;
    }
    return Usage(err, "unknown command '" + command + "'");
}

}  // namespace app
