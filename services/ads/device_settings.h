#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"

// The device profile table that throttles ads on weak or busy devices, and its JSON form.

enum class DeviceType { Android = 0, Ios = 1 };
enum class AndroidOS {
    Any = 0,
    Android_5_0 = 1,
    Android_5_1 = 2,
    Android_6_0 = 3,
    Android_7_0 = 4,
    Android_7_1 = 5,
    Android_8_0 = 6,
    Android_8_1 = 7,
    Android_9_0 = 8,
    Android_10 = 9,
    Android_11 = 10,
    Android_12 = 11,
};
enum class IOSOS {
    Any = 0,
    IOS_11 = 1,
    IOS_12 = 2,
    IOS_13 = 3,
    IOS_14 = 4,
    IOS_15 = 5,
    IOS_16 = 6
};

std::string_view DeviceEnumName(DeviceType value);
std::string_view DeviceEnumName(AndroidOS value);
std::string_view DeviceEnumName(IOSOS value);

// Which profile a passed threshold turns on.
struct DeviceLowMemorySettings {
    bool lowEndDevice = false;
    bool limitAds = false;
};

struct DeviceHardwareSettings {
    int threshold_SystemMemory = 2048;  // MB
    DeviceLowMemorySettings onLowMemorySettings;
    int threshold_GraphicsMemory = 512;  // MB
    DeviceLowMemorySettings onlowGraphicsMemorySettings;
    int threshold_BatteryLevel = 0;  // per cent
    DeviceLowMemorySettings onLowBatterySettings;
};

struct AndroidDevice {
    AndroidOS os = AndroidOS::Any;
    DeviceHardwareSettings deviceHardware;
};

struct IOSDevice {
    IOSOS os = IOSOS::Any;
    DeviceHardwareSettings deviceHardware;
};

// The ad switches one profile sets.
struct AdsControl {
    int AdDelay = 1;
    int firstAppOpenAdSession = 2;
    bool showAppOpenAfterEveryAd = false;
    bool banner = true;
    bool adaptiveBanner = false;
    bool native = true;
    bool staticAd = true;
    bool interstitialAd = true;
    bool RewardedAd = true;
    bool RewardedInterstitialAd = true;
    bool ApplovinAppOpenAd = true;
    bool AdmobAppOpenAd = true;
};

struct DeviceSettings {
    DeviceType platform = DeviceType::Android;
    std::vector<AndroidDevice> androidSettings;
    std::vector<IOSDevice> iosSettings;
    AdsControl allDevicesSettings;
    AdsControl lowEndDeviceSettings;
    AdsControl limitadsettings;
    AdsControl lowMemorySettings;
};

struct LowEndDevicesRoot {
    std::vector<std::string> Devices;
};

struct LowEndDevices {
    std::vector<std::string> Devices = {"Vivo 2007", "OPPO CPH1853"};
};

// Fields in declaration order, enumerations as numbers.
engine::Json DeviceSettingsToJson(const DeviceSettings& settings);
// Enumerations by name (the form a designer reads).
engine::Json DeviceSettingsToNamedJson(const DeviceSettings& settings);
// Any field order; missing fields keep their defaults; an entry's own "threshold_BatteryLevel"
// (20 when absent) replaces its hardware one. Text that is not an object is no record. An
// enumeration name that is no value, or text that is no JSON, throws engine::JsonError
// naming the field.
std::optional<DeviceSettings> DeviceSettingsFromJson(std::string_view text);
// The same from a parsed value (content fields).
DeviceSettings DeviceSettingsFromJsonValue(const engine::Json& json);

engine::Json LowEndDevicesToJson(const std::vector<std::string>& devices);
std::vector<std::string> LowEndDevicesFromJson(const engine::Json& json);
