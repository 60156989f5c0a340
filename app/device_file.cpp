/*
 * Sets the device, screen and application facts that the game sees, first to fixed desktop values
 * and then from a JSON file if one is given. The file is read and parsed completely before the
 * engine is touched, so an unreadable or malformed one changes nothing. From then on each field
 * stands alone: a wrong one causes a warning and the others still apply. ApplyDesktopDevice has to
 * run before LoadDeviceFile, because it would overwrite the file's values.
 */
#include "app/device_file.h"

#include <fstream>
#include <sstream>

#include "engine/base/json.h"

namespace app {
namespace {

using engine::FieldRead;
using engine::Json;

// Every facts a device file may set, so a misspelt one is reported.
constexpr std::string_view kFields[] = {
    "uniqueId",          "os",          "model",    "systemMemoryMB",
    "graphicsMemoryMB",  "battery",     "sdkInt",   "network",
    "density",           "screen",      "safeArea", "permissions",
    "installedPackages", "productName", "version",
};

// Made for a single read. It refers to the parsed JSON and the engine without owning them, so both
// must outlive it; the file name is copied for use in the warnings.
class DeviceFileReader {
  public:
    DeviceFileReader(const std::filesystem::path& file, const Json& root, engine::Engine& engine)
        : file_(file.string()), root_(root), engine_(engine) {}

    void read() {
        // Unknown names are reported but do not stop the reading. A new fact needs an entry in
        // kFields as well as a read below, or it would be applied and still be reported as
        // ignored.
        for (const auto& [key, value] : root_.items()) {
            if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields)) {
                warn(key, "is not a device fact; ignored");
            }
        }
        engine::DeviceInfo& device = engine_.device();
        // The engine's own variable is passed as the target here and in the similar calls below,
        // so the value already there serves as the default.
        check("uniqueId", engine::readString(root_, "uniqueId", device.uniqueIdentifier));
        check("os", engine::readString(root_, "os", device.operatingSystem));
        check("model", engine::readString(root_, "model", device.deviceModel));
        check("systemMemoryMB", engine::readInt(root_, "systemMemoryMB", device.systemMemoryMB));
        check("graphicsMemoryMB",
              engine::readInt(root_, "graphicsMemoryMB", device.graphicsMemoryMB));
        check("sdkInt", engine::readInt(root_, "sdkInt", device.sdkInt));
        readBattery();
        readNetwork();
        check("density", engine::readFloat(root_, "density", engine_.screen().density));
        // The screen comes before the safe area, since readSafeArea starts from the area that the
        // screen reports at that moment.
        readScreen();
        readSafeArea();
        readPermissions();
        readPackages();
        check("productName",
              engine::readString(root_, "productName", engine_.application().productName));
        check("version", engine::readString(root_, "version", engine_.application().version));
    }

  private:
    void warn(std::string_view field, std::string_view problem) {
        engine_.log().warning("Device file " + file_ + ": '" + std::string(field) + "' " +
                              std::string(problem));
    }
    void check(std::string_view field, FieldRead read) {
        // Only a wrong type is worth a warning. An absent field passes silently, because every
        // fact is optional.
        if (read == FieldRead::WrongType) {
            warn(field, "has the wrong type; the default stays");
        }
    }

    void readBattery() {
        const auto it = root_.find("battery");
        if (it == root_.end()) {
            return;
        }
        // Null is a value of its own here, meaning that the level is unknown, so it is tested
        // before the number. Anything that is neither goes through the usual warning for a wrong
        // type.
        if (it->is_null()) {
            engine_.device().setBatteryUnknown();
        } else if (auto level = engine::floatFromJson(*it)) {
            engine_.device().setBatteryLevel(*level);
        } else {
            check("battery", FieldRead::WrongType);
        }
    }

    void readNetwork() {
        std::string name;
        const FieldRead read = engine::readString(root_, "network", name);
        check("network", read);
        // Leaves when no name was read. Otherwise an absent field would go on with an empty name
        // and be reported as a bad network.
        if (read != FieldRead::Read) {
            return;
        }
        if (auto network = engine::parseNetworkName(name)) {
            engine_.device().reachability = *network;
        } else {
            warn("network", "must be \"none\", \"carrier\" or \"lan\"; the default stays");
        }
    }

    void readScreen() {
        const auto it = root_.find("screen");
        if (it == root_.end()) {
            return;
        }
        if (!it->is_object()) {
            check("screen", FieldRead::WrongType);
            return;
        }
        engine::ScreenInfo& screen = engine_.screen();
        // Each member is optional, so {"width": 1080} leaves height and dpi alone. The dotted
        // names in the warnings show where in the file the problem is.
        check("screen.width", engine::readInt(*it, "width", screen.width));
        check("screen.height", engine::readInt(*it, "height", screen.height));
        check("screen.dpi", engine::readFloat(*it, "dpi", screen.dpi));
    }

    void readSafeArea() {
        const auto it = root_.find("safeArea");
        if (it == root_.end()) {
            return;
        }
        if (!it->is_object()) {
            check("safeArea", FieldRead::WrongType);
            return;
        }
        // Works on a copy of the current area, so {"y": 80} changes y and keeps the other three.
        // The result is handed back once, after all four reads.
        engine::Rect area = engine_.screen().safeArea();
        check("safeArea.x", engine::readFloat(*it, "x", area.x));
        check("safeArea.y", engine::readFloat(*it, "y", area.y));
        check("safeArea.width", engine::readFloat(*it, "width", area.width));
        check("safeArea.height", engine::readFloat(*it, "height", area.height));
        engine_.screen().setSafeArea(area);
    }

    void readPermissions() {
        const auto it = root_.find("permissions");
        if (it == root_.end()) {
            return;
        }
        if (!it->is_object()) {
            check("permissions", FieldRead::WrongType);
            return;
        }
        // Entries are merged one by one into the existing permissions, and a bad state skips only
        // its own entry. A state that is not a text, such as true, equals neither word and so gets
        // the warning too.
        for (const auto& [name, state] : it->items()) {
            if (state == "granted" || state == "denied") {
                engine_.device().permissions[name] = state == "granted";
            } else {
                warn("permissions." + name, "must be \"granted\" or \"denied\"; ignored");
            }
        }
    }

    void readPackages() {
        // Collected in a local list first. Unlike the permissions, a successful read replaces the
        // device's whole list, while an absent or mistyped field leaves it as it was.
        std::vector<std::string> packages;
        const FieldRead read = engine::readArray(
            root_, "installedPackages", packages, [this](const Json& element, std::string& out) {
                if (!element.is_string()) {
                    warn("installedPackages", "holds a value that is not a text; skipped");
                    // False drops just this element: ["a", 5] ends up as ["a"].
                    return false;
                }
                out = element.get<std::string>();
                return true;
            });
        check("installedPackages", read);
        if (read == FieldRead::Read) {
            engine_.device().installedPackages = std::move(packages);
        }
    }

    std::string file_;
    const Json& root_;
    engine::Engine& engine_;
};

}  // namespace

void ApplyDesktopDevice(engine::Engine& engine) {
    engine::DeviceInfo& device = engine.device();
    device.uniqueIdentifier = "driftyard-desktop";
    device.operatingSystem = "Android OS 13 / API-33 (driftyard desktop)";
    device.deviceModel = "driftyard desktop";
    device.systemMemoryMB = 8192;
    device.graphicsMemoryMB = 2048;
    device.setBatteryUnknown();
    device.sdkInt = 33;
    device.reachability = engine::NetworkReachability::LocalNetwork;
    // Both collections are emptied, so that afterwards they hold only what a device file adds.
    device.permissions.clear();
    device.installedPackages.clear();
    engine.screen().density = 2.625f;
}

void LoadDeviceFile(const std::filesystem::path& file, engine::Engine& engine) {
    // Binary mode hands the bytes to the parser without any line-end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine.log().error("Device file " + file.string() + " cannot be read; the defaults stay");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Two kinds of failure are told apart: text that is not JSON throws, while valid JSON of
    // another shape, such as [1], leaves this empty. Each gets its own message.
    std::optional<Json> root;
    try {
        root = engine::parseJsonObject(text.str());
    } catch (const engine::JsonError& e) {
        engine.log().error("Device file " + file.string() + " is not valid JSON (" + e.what() +
                           "); the defaults stay");
        return;
    }
    if (!root) {
        engine.log().error("Device file " + file.string() +
                           " does not hold a JSON object; the defaults stay");
        return;
    }
    DeviceFileReader(file, *root, engine).read();
}

}  // namespace app
