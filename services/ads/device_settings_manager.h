#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "services/ads/device_settings.h"

// The profile table's template data: the built-in table and the low-end model list.
class AdsSettings : public engine::Component {
  public:
    DeviceSettings deviceSettings;
    LowEndDevicesRoot lowEndDevices;

    // The table as JSON with enumeration names, logged for a designer.
    void SaveJson();
};

// Matches the device against the profile table at ad start and rewrites the ad switches from
// one of the four blocks. Nothing is saved: the result lasts for this launch.
class DeviceSettingsManager : public engine::Component {
  public:
    engine::Handle<AdsSettings> _adsSettingsPrefab;
    engine::Handle<AdsSettings> _adsSettings;
    std::string deviceSettingsJson;
    AndroidDevice currentAndroidDevice;
    IOSDevice currentIosDevice;
    LowEndDevices lowendDevices;

    // A read-only mirror of the resulting switches.
    bool lowEndDeviceSettings = false;
    bool LimitAdsDeviceSettings = false;
    bool LowMemoryAdsSettings = false;
    bool ShowBanner = false;
    bool ShowNativeBanner = false;
    bool ShowStatic = false;
    bool ShowInterstitial = false;
    bool ShowRewarded = false;
    bool ShowRewardedInterstitial = false;
    bool showAppOpenAd = false;

    void ApplyDeviceSettings();
    void CheckDevice();
    static std::string GetAndroidOSName(AndroidOS os);
    std::string GetIOSOSName(IOSOS os) const;
    void SetAdsControl(const DeviceLowMemorySettings& flags);
    void ApplyAllAdsSettings();
    void ShowReadOnlyProperties();
    void ApplyDeviceModelSettings(const std::string& json);
    void ApplyLowMemorySettings();
    void SaveJson();
    void GetJsonText(const std::string& json);

  private:
    AdsSettings* Settings() const;
    void TestHardware(const std::string& name, const DeviceHardwareSettings& hardware,
                      bool& matched);
};

// The table and the model list are written in content as the JSON they are read from.
namespace engine {
template <>
struct FieldTraits<DeviceSettings> : PlainFieldTraits<DeviceSettings> {
    static const char* typeName() { return "device settings"; }
    static bool read(const Json& json, DeviceSettings& out, FieldReader& reader);
    static void visit(const DeviceSettings& value, FieldVisitor& visitor, const ComponentRegistry&);
};
template <>
struct FieldTraits<LowEndDevicesRoot> : PlainFieldTraits<LowEndDevicesRoot> {
    static const char* typeName() { return "device list"; }
    static bool read(const Json& json, LowEndDevicesRoot& out, FieldReader& reader);
    static void visit(const LowEndDevicesRoot& value, FieldVisitor& visitor,
                      const ComponentRegistry&);
};
}  // namespace engine
