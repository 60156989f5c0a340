/*
 * Converts the device profile table between its structs and JSON, in both directions. Writing goes
 * through one template, SettingsJson, which is handed functions that turn enumerations into either
 * numbers or names. Reading starts from default-constructed structs and overwrites the fields it
 * finds, so a partial table is valid input. The name tables at the top serve both directions: they
 * give the text to write and also decide which values a reader accepts. Nothing here keeps state,
 * and a bad enumeration leaves as an engine::JsonError for the caller to handle.
 */
#include "services/ads/device_settings.h"

#include <array>

namespace {

using engine::Json;

// The rows are also the list of accepted values: ReadEnum refuses a value that has no row, so a
// new enumerator needs a row in its table before content can use it.
constexpr std::array<engine::EnumName<DeviceType>, 2> kDeviceTypes = {{
    {"Android", DeviceType::Android},
    {"Ios", DeviceType::Ios},
}};
constexpr std::array<engine::EnumName<AndroidOS>, 12> kAndroidOS = {{
    {"Any", AndroidOS::Any},
    {"Android_5_0", AndroidOS::Android_5_0},
    {"Android_5_1", AndroidOS::Android_5_1},
    {"Android_6_0", AndroidOS::Android_6_0},
    {"Android_7_0", AndroidOS::Android_7_0},
    {"Android_7_1", AndroidOS::Android_7_1},
    {"Android_8_0", AndroidOS::Android_8_0},
    {"Android_8_1", AndroidOS::Android_8_1},
    {"Android_9_0", AndroidOS::Android_9_0},
    {"Android_10", AndroidOS::Android_10},
    {"Android_11", AndroidOS::Android_11},
    {"Android_12", AndroidOS::Android_12},
}};
constexpr std::array<engine::EnumName<IOSOS>, 7> kIOSOS = {{
    {"Any", IOSOS::Any},
    {"IOS_11", IOSOS::IOS_11},
    {"IOS_12", IOSOS::IOS_12},
    {"IOS_13", IOSOS::IOS_13},
    {"IOS_14", IOSOS::IOS_14},
    {"IOS_15", IOSOS::IOS_15},
    {"IOS_16", IOSOS::IOS_16},
}};

// Differs from the struct default of 0: a device entry read from JSON without its own battery key
// gets 20 per cent.
constexpr int kEntryBatteryThresholdWhenAbsent = 20;

template <typename E, std::size_t N>
std::string_view NameOf(E value, const std::array<engine::EnumName<E>, N>& names) {
    for (const auto& entry : names) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    // The empty name means "not in the table", and ReadEnum relies on it as its range test.
    return "";
}

// An enumeration given as a name, a number or a number in text; a name that is no value, or a
// number outside the enumeration, is an error naming the field.
template <typename E, std::size_t N>
E ReadEnum(const Json& record, const std::string& field, E fallback,
           const std::array<engine::EnumName<E>, N>& names) {
    // The field carries its whole path for error messages, while the lookup needs the last part:
    // "androidSettings[2].os" gives "os". For "platform" there is no dot, rfind returns npos, and
    // npos + 1 wraps to 0, so the whole text is the key.
    const std::string key = field.substr(field.rfind('.') + 1);
    if (!record.is_object() || !record.contains(key)) {
        return fallback;
    }
    const Json& value = record.at(key);
    E read{};
    // The error is thrown anew so that its message holds the full path and the offending value,
    // which points a designer to the exact entry.
    try {
        read = engine::enumFromJson(value, std::span<const engine::EnumName<E>>(names));
    } catch (const engine::JsonError&) {
        throw engine::JsonError("Device settings: \"" + field + "\" has no value " + value.dump() +
                                ".");
    }
    // If a number such as 12 is read for AndroidOS, whose rows end at 11, NameOf finds no row and
    // the value is refused here.
    if (NameOf(read, names).empty()) {
        throw engine::JsonError("Device settings: \"" + field + "\" has no value " + value.dump() +
                                ".");
    }
    return read;
}

Json FlagsJson(const DeviceLowMemorySettings& flags) {
    Json json = Json::object();
    json["lowEndDevice"] = flags.lowEndDevice;
    json["limitAds"] = flags.limitAds;
    return json;
}

// Both flags start false, so a key left out of the JSON turns no profile on.
DeviceLowMemorySettings ReadFlags(const Json& json) {
    DeviceLowMemorySettings flags;
    engine::readBool(json, "lowEndDevice", flags.lowEndDevice);
    engine::readBool(json, "limitAds", flags.limitAds);
    return flags;
}

// The keys must match those in ReadHardware letter for letter, including the small "l" in
// "onlowGraphicsMemorySettings". A key that differs would read back as its default without an
// error.
Json HardwareJson(const DeviceHardwareSettings& hardware) {
    Json json = Json::object();
    json["threshold_SystemMemory"] = hardware.threshold_SystemMemory;
    json["onLowMemorySettings"] = FlagsJson(hardware.onLowMemorySettings);
    json["threshold_GraphicsMemory"] = hardware.threshold_GraphicsMemory;
    json["onlowGraphicsMemorySettings"] = FlagsJson(hardware.onlowGraphicsMemorySettings);
    json["threshold_BatteryLevel"] = hardware.threshold_BatteryLevel;
    json["onLowBatterySettings"] = FlagsJson(hardware.onLowBatterySettings);
    return json;
}

DeviceHardwareSettings ReadHardware(const Json& json) {
    DeviceHardwareSettings hardware;
    engine::readInt(json, "threshold_SystemMemory", hardware.threshold_SystemMemory);
    engine::readInt(json, "threshold_GraphicsMemory", hardware.threshold_GraphicsMemory);
    engine::readInt(json, "threshold_BatteryLevel", hardware.threshold_BatteryLevel);
    // Looking up a nested block needs an object; for other input the three flag blocks stay at
    // their defaults.
    if (json.is_object()) {
        if (json.contains("onLowMemorySettings")) {
            hardware.onLowMemorySettings = ReadFlags(json.at("onLowMemorySettings"));
        }
        if (json.contains("onlowGraphicsMemorySettings")) {
            hardware.onlowGraphicsMemorySettings =
                ReadFlags(json.at("onlowGraphicsMemorySettings"));
        }
        if (json.contains("onLowBatterySettings")) {
            hardware.onLowBatterySettings = ReadFlags(json.at("onLowBatterySettings"));
        }
    }
    return hardware;
}

Json ControlJson(const AdsControl& c) {
    Json json = Json::object();
    json["AdDelay"] = c.AdDelay;
    json["firstAppOpenAdSession"] = c.firstAppOpenAdSession;
    json["showAppOpenAfterEveryAd"] = c.showAppOpenAfterEveryAd;
    json["banner"] = c.banner;
    json["adaptiveBanner"] = c.adaptiveBanner;
    json["native"] = c.native;
    json["staticAd"] = c.staticAd;
    json["interstitialAd"] = c.interstitialAd;
    json["RewardedAd"] = c.RewardedAd;
    json["RewardedInterstitialAd"] = c.RewardedInterstitialAd;
    json["ApplovinAppOpenAd"] = c.ApplovinAppOpenAd;
    json["AdmobAppOpenAd"] = c.AdmobAppOpenAd;
    return json;
}

// A missing block comes back as the AdsControl defaults, with the banner, native, interstitial and
// rewarded switches on and an AdDelay of 1. Leaving a block out of the table therefore does not
// turn ads off.
AdsControl ReadControl(const Json& record, std::string_view key) {
    AdsControl c;
    if (!record.is_object() || !record.contains(key)) {
        return c;
    }
    const Json& json = record.at(key);
    engine::readInt(json, "AdDelay", c.AdDelay);
    engine::readInt(json, "firstAppOpenAdSession", c.firstAppOpenAdSession);
    engine::readBool(json, "showAppOpenAfterEveryAd", c.showAppOpenAfterEveryAd);
    engine::readBool(json, "banner", c.banner);
    engine::readBool(json, "adaptiveBanner", c.adaptiveBanner);
    engine::readBool(json, "native", c.native);
    engine::readBool(json, "staticAd", c.staticAd);
    engine::readBool(json, "interstitialAd", c.interstitialAd);
    engine::readBool(json, "RewardedAd", c.RewardedAd);
    engine::readBool(json, "RewardedInterstitialAd", c.RewardedInterstitialAd);
    engine::readBool(json, "ApplovinAppOpenAd", c.ApplovinAppOpenAd);
    engine::readBool(json, "AdmobAppOpenAd", c.AdmobAppOpenAd);
    return c;
}

// Entries keep their array order, which matters later: when several entries match the device, the
// blocks applied by a later one overwrite those of an earlier one.
template <typename Device, typename E, std::size_t N>
std::vector<Device> ReadDevices(const Json& record, const char* key,
                                const std::array<engine::EnumName<E>, N>& names) {
    std::vector<Device> devices;
    if (!record.is_object() || !record.contains(key) || !record.at(key).is_array()) {
        return devices;  // a missing array counts as empty
    }
    const Json& entries = record.at(key);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Json& entry = entries[i];
        Device device;
        // The index goes into the path so that an error names the entry; ReadEnum strips it down
        // to "os" for the lookup.
        const std::string field = std::string(key) + "[" + std::to_string(i) + "].os";
        device.os = ReadEnum(entry, field, device.os, names);
        if (entry.is_object() && entry.contains("deviceHardware")) {
            device.deviceHardware = ReadHardware(entry.at("deviceHardware"));
        }
        // This runs after ReadHardware on purpose, as the entry's own key wins over the nested
        // one. With 50 inside "deviceHardware" and no key on the entry itself, the result is 20;
        // with 35 on the entry, it is 35.
        int battery = kEntryBatteryThresholdWhenAbsent;
        engine::readInt(entry, "threshold_BatteryLevel", battery);
        device.deviceHardware.threshold_BatteryLevel = battery;
        devices.push_back(device);
    }
    return devices;
}

template <typename Device, typename OsName>
Json DevicesJson(const std::vector<Device>& devices, OsName os) {
    Json array = Json::array();
    for (const Device& device : devices) {
        Json entry = Json::object();
        entry["os"] = os(device.os);
        entry["deviceHardware"] = HardwareJson(device.deviceHardware);
        array.push_back(std::move(entry));
    }
    return array;
}

// The os function is applied to both device lists, whose enumerations differ, so it must accept
// AndroidOS as well as IOSOS. The callers pass a generic lambda for that reason.
template <typename Platform, typename OsName>
Json SettingsJson(const DeviceSettings& s, Platform platform, OsName os) {
    Json json = Json::object();
    json["platform"] = platform(s.platform);
    json["androidSettings"] = DevicesJson(s.androidSettings, os);
    json["iosSettings"] = DevicesJson(s.iosSettings, os);
    json["allDevicesSettings"] = ControlJson(s.allDevicesSettings);
    json["lowEndDeviceSettings"] = ControlJson(s.lowEndDeviceSettings);
    json["limitadsettings"] = ControlJson(s.limitadsettings);
    json["lowMemorySettings"] = ControlJson(s.lowMemorySettings);
    return json;
}

}  // namespace

std::string_view DeviceEnumName(DeviceType value) {
    return NameOf(value, kDeviceTypes);
}
std::string_view DeviceEnumName(AndroidOS value) {
    return NameOf(value, kAndroidOS);
}
std::string_view DeviceEnumName(IOSOS value) {
    return NameOf(value, kIOSOS);
}

// The numbers are the enumerator values, so renumbering an enumeration changes the meaning of text
// stored in this form.
Json DeviceSettingsToJson(const DeviceSettings& settings) {
    return SettingsJson(
        settings, [](DeviceType t) { return static_cast<int>(t); },
        [](auto os) { return static_cast<int>(os); });
}

// An enumerator without a row in the name tables would be written as an empty string.
Json DeviceSettingsToNamedJson(const DeviceSettings& settings) {
    return SettingsJson(
        settings, [](DeviceType t) { return std::string(DeviceEnumName(t)); },
        [](auto os) { return std::string(DeviceEnumName(os)); });
}

// The record is built in a local, so a throw halfway leaves the caller's table untouched. A value
// that is not an object yields a table of defaults, because each reader checks for an object
// first.
DeviceSettings DeviceSettingsFromJsonValue(const Json& json) {
    DeviceSettings s;
    s.platform = ReadEnum(json, "platform", s.platform, kDeviceTypes);
    s.androidSettings = ReadDevices<AndroidDevice>(json, "androidSettings", kAndroidOS);
    s.iosSettings = ReadDevices<IOSDevice>(json, "iosSettings", kIOSOS);
    s.allDevicesSettings = ReadControl(json, "allDevicesSettings");
    s.lowEndDeviceSettings = ReadControl(json, "lowEndDeviceSettings");
    s.limitadsettings = ReadControl(json, "limitadsettings");
    s.lowMemorySettings = ReadControl(json, "lowMemorySettings");
    return s;
}

// Two failures reach the caller differently: no object gives an empty optional, while a bad
// enumeration passes through as an exception, so callers need both a test and a catch.
std::optional<DeviceSettings> DeviceSettingsFromJson(std::string_view text) {
    const std::optional<Json> json = engine::parseJsonObject(text);
    if (!json) {
        return std::nullopt;
    }
    return DeviceSettingsFromJsonValue(*json);
}

Json LowEndDevicesToJson(const std::vector<std::string>& devices) {
    Json json = Json::object();
    json["Devices"] = devices;
    return json;
}

// Entries that are not strings are skipped instead of failing the list: ["A", 5, "B"] gives A and
// B. A missing or wrongly typed "Devices" gives an empty list.
std::vector<std::string> LowEndDevicesFromJson(const Json& json) {
    std::vector<std::string> devices;
    if (!json.is_object() || !json.contains("Devices") || !json.at("Devices").is_array()) {
        return devices;
    }
    for (const Json& entry : json.at("Devices")) {
        if (entry.is_string()) {
            devices.push_back(entry.get<std::string>());
        }
    }
    return devices;
}
