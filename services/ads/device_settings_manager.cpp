/*
 * Picks the ad switches for the running device and copies them into the global AdConstants.
 * ApplyDeviceSettings obtains the table and stores it, CheckDevice finds the entries for the
 * operating system, TestHardware compares their thresholds, and SetAdsControl copies the block
 * that a passed threshold asks for. The low-end and limit flags in AdConstants are shared by these
 * steps: this code sets them but does not clear them. Each copied block replaces the one before
 * it, so the order of calls decides the result. The model list and the low-memory block can be
 * applied separately, using the table stored earlier.
 */
#include "services/ads/device_settings_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "services/ads/ad_constants.h"

namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Replaces the values as a set without merging, so whichever block is copied last wins completely.
void CopyBlock(const AdsControl& block) {
    AdConstants::showBannerAd = block.banner;
    AdConstants::showNativeBannerAd = block.native;
    AdConstants::showInterstitialAd = block.interstitialAd;
    AdConstants::showRewardedAd = block.RewardedAd;
    AdConstants::showApplovinAppOpen = block.ApplovinAppOpenAd;
    AdConstants::adDelay = block.AdDelay;
}

const char* Bool(bool value) {
    return value ? "True" : "False";
}

}  // namespace

namespace engine {

// A bad enumeration is reported through the reader and still returns true. The exception comes
// before the assignment, so out keeps the value it had.
bool FieldTraits<DeviceSettings>::read(const Json& json, DeviceSettings& out, FieldReader& reader) {
    if (!json.is_object()) {
        return false;
    }
    try {
        out = DeviceSettingsFromJsonValue(json);
    } catch (const JsonError& error) {
        reader.error(error.what());
    }
    return true;
}

// Writes names instead of numbers; ReadEnum accepts both, so the text can be read back.
void FieldTraits<DeviceSettings>::visit(const DeviceSettings& value, FieldVisitor& visitor,
                                        const ComponentRegistry&) {
    visitPlain(dumpCompact(DeviceSettingsToNamedJson(value)), visitor);
}

// An object without a "Devices" array is accepted and empties the list.
bool FieldTraits<LowEndDevicesRoot>::read(const Json& json, LowEndDevicesRoot& out, FieldReader&) {
    if (!json.is_object()) {
        return false;
    }
    out.Devices = LowEndDevicesFromJson(json);
    return true;
}

void FieldTraits<LowEndDevicesRoot>::visit(const LowEndDevicesRoot& value, FieldVisitor& visitor,
                                           const ComponentRegistry&) {
    visitPlain(dumpCompact(LowEndDevicesToJson(value.Devices)), visitor);
}

}  // namespace engine

void AdsSettings::SaveJson() {
    engine().log().info(
        "Json String: " + engine::dumpIndented(DeviceSettingsToNamedJson(deviceSettings)) +
        "\n ============= Json Ends here ==============");
}

// Null when no table has been set up, so callers test the result before using it.
AdsSettings* DeviceSettingsManager::Settings() const {
    return _adsSettings.get();
}

void DeviceSettingsManager::ApplyDeviceSettings() {
    // The work is done on a copy placed under this object, because the table read below and the
    // platform set by CheckDevice are written into it; the template keeps its own content.
    if (AdsSettings* templateSettings = _adsSettingsPrefab.get()) {
        engine::GameObject& copy =
            engine().instantiate(templateSettings->gameObject(), gameObject().transform());
        _adsSettings = copy.component<AdsSettings>();
    }
    AdsSettings* settings = Settings();
    // Text already present takes precedence over the template's table. Otherwise the table is
    // turned into text first, so both sources pass through the same reader and its rules for
    // defaults.
    if (deviceSettingsJson.empty()) {
        if (settings == nullptr) {
            engine().log().error("DeviceSettingsManager: no device profile table.");
            return;
        }
        deviceSettingsJson = engine::dumpCompact(DeviceSettingsToJson(settings->deviceSettings));
    }
    std::optional<DeviceSettings> read;
    try {
        read = DeviceSettingsFromJson(deviceSettingsJson);
    } catch (const engine::JsonError& error) {
        // A broken table changes no switch; the ads still start.
        engine().log().error(std::string(error.what()) + " No device profile is applied.");
        return;
    }
    if (!read) {
        return;
    }
    // With JSON text but no template there is nowhere to keep the table, so a holder is made.
    // CheckDevice and the later calls all look the table up through Settings().
    if (settings == nullptr) {
        engine::GameObject& holder = engine().createObject("AdsSettings");
        holder.transform().setParent(&gameObject().transform());
        _adsSettings = engine::handleOf(holder.AddComponent<AdsSettings>());
        settings = Settings();
    }
    settings->deviceSettings = *read;
    CheckDevice();
}

// The three tests are independent, so one entry can apply several blocks in turn. Comparisons
// include the limit: a device with exactly 2048 MB passes a threshold of 2048. matched is set even
// when the flags of the passed threshold are both false, and it is not reset here, so it adds up
// over the entries.
void DeviceSettingsManager::TestHardware(const std::string& name,
                                         const DeviceHardwareSettings& hardware, bool& matched) {
    const engine::DeviceInfo& device = engine().device();
    if (device.systemMemoryMB <= hardware.threshold_SystemMemory) {
        engine().log().info("========== " + name + " Has low Ram than threshold =============");
        SetAdsControl(hardware.onLowMemorySettings);
        matched = true;
    }
    if (device.graphicsMemoryMB <= hardware.threshold_GraphicsMemory) {
        engine().log().info("========== " + name +
                            " Has low Graphics than threshold =============");
        SetAdsControl(hardware.onlowGraphicsMemorySettings);
        matched = true;
    }
    // The threshold is in per cent and is scaled to a fraction: 20 becomes 0.2, so a battery level
    // of 0.15 passes and 0.5 does not.
    if (device.batteryLevel() <= static_cast<float>(hardware.threshold_BatteryLevel) / 100.0f) {
        engine().log().info("========== " + name + " Has low Battery than threshold =============");
        SetAdsControl(hardware.onLowBatterySettings);
        matched = true;
    }
}

void DeviceSettingsManager::CheckDevice() {
    AdsSettings* settings = Settings();
    if (settings == nullptr) {
        return;
    }
    DeviceSettings& table = settings->deviceSettings;
    // Set whatever the table said; ApplyDeviceModelSettings later reads it to choose between the
    // model and the operating system text.
    table.platform = DeviceType::Android;
    bool matched = false;
    const std::string& system = engine().device().operatingSystem;
    for (const AndroidDevice& entry : table.androidSettings) {
        const std::string name = GetAndroidOSName(entry.os);
        // The empty name of an Any entry must be skipped explicitly, since searching for an empty
        // string succeeds in every text and would make it match here.
        if (name.empty() || system.find(name) == std::string::npos) {
            continue;
        }
        engine().log().info("========== " + name + " Detected =============");
        currentAndroidDevice = entry;
        TestHardware(name, entry.deviceHardware, matched);
    }
    // matched speaks of thresholds, not of the system name: an Android 10 device whose own entry
    // passed no threshold still goes through the Any entries.
    if (!matched) {
        for (const AndroidDevice& entry : table.androidSettings) {
            if (entry.os != AndroidOS::Any) {
                continue;
            }
            currentAndroidDevice = entry;
            bool ignored = false;  // the fallback entries do not count as a match
            TestHardware(std::string(DeviceEnumName(entry.os)), entry.deviceHardware, ignored);
        }
    }
    // Looks at the global flags and not at matched. A passed threshold with both flags false still
    // ends with the general block, while a flag set earlier, for instance by the model list, keeps
    // that block from overwriting the stricter one.
    if (!AdConstants::isLowEndDevice && !AdConstants::limitAds) {
        ApplyAllAdsSettings();
    }
    ShowReadOnlyProperties();
}

// CheckDevice searches for these texts with case respected, so their spelling must agree with what
// the system reports.
std::string DeviceSettingsManager::GetAndroidOSName(AndroidOS os) {
    switch (os) {
        case AndroidOS::Android_5_0:
            return "Android OS 5.0";
        case AndroidOS::Android_5_1:
            return "Android OS 5.1";
        case AndroidOS::Android_6_0:
            return "Android OS 6.0";
        case AndroidOS::Android_7_0:
            return "Android OS 7.0";
        case AndroidOS::Android_7_1:
            return "Android OS 7.1";
        case AndroidOS::Android_8_0:
            return "Android OS 8.0";
        case AndroidOS::Android_8_1:
            return "Android OS 8.1";
        case AndroidOS::Android_9_0:
            return "Android OS 9.0";
        case AndroidOS::Android_10:
            return "Android OS 10";
        case AndroidOS::Android_11:
            return "Android OS 11";
        case AndroidOS::Android_12:
            return "Android OS 12";
        default:
            return "";
    }
}

std::string DeviceSettingsManager::GetIOSOSName(IOSOS os) const {
    if (os == IOSOS::Any || DeviceEnumName(os).empty()) {
        return "";
    }
    const bool iPad = Lower(engine().device().operatingSystem).find("ipados") != std::string::npos;
    // Works because the enumerators follow on without a gap: IOS_11 is 1 and gives 11, IOS_16 is 6
    // and gives 16.
    const std::string version = std::to_string(static_cast<int>(os) + 10);
    return (iPad ? "iPadOS " : "IOS ") + version;
}

// The flags are raised before the table is looked up, so they hold even when there is no table to
// copy from.
void DeviceSettingsManager::SetAdsControl(const DeviceLowMemorySettings& flags) {
    if (flags.lowEndDevice) {
        AdConstants::isLowEndDevice = true;
    }
    if (flags.limitAds) {
        AdConstants::limitAds = true;
    }
    AdsSettings* settings = Settings();
    if (settings == nullptr) {
        return;
    }
    // Tests the global flags, not the argument, so a flag raised by an earlier entry counts again.
    // With both raised, the low-end block is copied first and the limit block then replaces it.
    if (AdConstants::isLowEndDevice) {
        engine().log().info("========== Applying Low End Settings =============");
        CopyBlock(settings->deviceSettings.lowEndDeviceSettings);
    }
    if (AdConstants::limitAds) {
        engine().log().info("========== Applying limit Ads Settings =============");
        CopyBlock(settings->deviceSettings.limitadsettings);
    }
}

void DeviceSettingsManager::ApplyAllAdsSettings() {
    engine().log().info("applying all settings");
    if (AdsSettings* settings = Settings()) {
        CopyBlock(settings->deviceSettings.allDevicesSettings);
    }
    engine().log().info("applied all settings");
}

// A snapshot taken once CheckDevice has finished with the switches. A block copied later, as by
// ApplyLowMemorySettings, does not show in these fields until this runs again.
void DeviceSettingsManager::ShowReadOnlyProperties() {
    lowEndDeviceSettings = AdConstants::isLowEndDevice;
    LimitAdsDeviceSettings = AdConstants::limitAds;
    ShowBanner = AdConstants::showBannerAd;
    ShowNativeBanner = AdConstants::showNativeBannerAd;
    ShowInterstitial = AdConstants::showInterstitialAd;
    ShowRewarded = AdConstants::showRewardedAd;
    showAppOpenAd = AdConstants::showApplovinAppOpen;
    engine().log().info(
        "<================ Current Ads Settings ================>\nIs Low End: {0}\nIs Limit Ads: "
        "{1}\nIs Low Memory Ads: {2}\nShow Banner Ads: {3}\nshow Native Banner Ad: {4}\nShow "
        "Static Ad: {5}\nShow Interstitial Ad: {6}\nShow Rewarded Ad: {7}\nShow Rewarded "
        "Interstitial Ad: {8}\nShow App Open Ad: {9}\n<================ End ================>",
        std::string(Bool(lowEndDeviceSettings)), std::string(Bool(LimitAdsDeviceSettings)),
        std::string(Bool(LowMemoryAdsSettings)), std::string(Bool(ShowBanner)),
        std::string(Bool(ShowNativeBanner)), std::string(Bool(ShowStatic)),
        std::string(Bool(ShowInterstitial)), std::string(Bool(ShowRewarded)),
        std::string(Bool(ShowRewardedInterstitial)), std::string(Bool(showAppOpenAd)));
}

void DeviceSettingsManager::ApplyDeviceModelSettings(const std::string& json) {
    std::optional<engine::Json> parsed;
    try {
        parsed = engine::parseJsonObject(json);
    } catch (const engine::JsonError& error) {
        engine().log().error(std::string("Low-end device list: ") + error.what());
        return;
    }
    if (!parsed) {
        return;
    }
    // Replaces the built-in model list entirely; text that failed to parse has returned above and
    // leaves it as it was.
    lowendDevices.Devices = LowEndDevicesFromJson(*parsed);
    AdsSettings* settings = Settings();
    const DeviceType platform = settings ? settings->deviceSettings.platform : DeviceType::Android;
    const engine::DeviceInfo& device = engine().device();
    const std::string& subject =
        platform == DeviceType::Android ? device.deviceModel : device.operatingSystem;
    engine().log().info("========== Current Device: " + device.deviceModel + json +
                        " =============");
    for (const std::string& model : lowendDevices.Devices) {
        // Case is ignored and part of the text is enough: "OPPO CPH1853" matches a device reported
        // as "oppo cph1853". An empty entry would match every device.
        if (Lower(subject).find(Lower(model)) != std::string::npos) {
            engine().log().info("========== " + device.deviceModel +
                                " Falls in low End Devices =============");
            // A temporary that only carries the low-end flag into SetAdsControl, which raises the
            // global flag and copies the block together. One match is enough, so the search ends
            // here.
            DeviceHardwareSettings hardware;
            hardware.onLowMemorySettings.lowEndDevice = true;
            SetAdsControl(hardware.onLowMemorySettings);
            return;
        }
    }
}

// Copies its block whatever flags are set and leaves them alone, so a later SetAdsControl with a
// raised flag replaces these values again.
void DeviceSettingsManager::ApplyLowMemorySettings() {
    AdsSettings* settings = Settings();
    if (settings == nullptr) {
        return;
    }
    engine().log().info("========== Applying Low Memory Ads Settings =============");
    LowMemoryAdsSettings = true;
    CopyBlock(settings->deviceSettings.lowMemorySettings);
}

// Logs the template's table, which can differ from the copy in use when deviceSettingsJson
// supplied the values.
void DeviceSettingsManager::SaveJson() {
    if (AdsSettings* settings = _adsSettingsPrefab.get()) {
        settings->SaveJson();
    }
}

// Changes the template and not the copy in use. The new table reaches the switches only through a
// later ApplyDeviceSettings that finds deviceSettingsJson empty. Parsing finishes before the
// template is touched, so bad text leaves it unchanged.
void DeviceSettingsManager::GetJsonText(const std::string& json) {
    try {
        if (std::optional<DeviceSettings> read = DeviceSettingsFromJson(json)) {
            if (AdsSettings* settings = _adsSettingsPrefab.get()) {
                settings->deviceSettings = *read;
            }
            engine().log().info("Device settings are: " +
                                std::string(DeviceEnumName(read->platform)));
        }
    } catch (const engine::JsonError& error) {
        engine().log().error(error.what());
    }
}
