/*
 * Checks how a device profile, a JSON table of thresholds and ad settings, turns into the static
 * ad switches, and how the table is written and read. A test describes the device, gives the
 * profile manager its JSON and then applies it, either directly or by starting the ad controller,
 * which applies the profile before it sets up the ads. Memory and battery choose among three
 * blocks: all devices, low end and limited ads. A table that cannot be read must leave the
 * switches alone and must not keep the ads from starting.
 */
#include <random>

#include <gtest/gtest.h>

#include "services/ads/ad_constants.h"
#include "services/ads/device_settings_manager.h"
#include "tests/services/ad_controller_fixture.h"

namespace services_test {
namespace {

// One Android 10 entry: memory at or below 4096 makes the device low end, battery at or below
// the entry's threshold limits ads.
std::string ProfileTable(const std::string& platform = "\"Android\"",
                         const std::string& os = "\"Android_10\"", const std::string& extra = "") {
    // The platform and the system are pasted in as raw JSON, so a name needs its own quotes and a
    // number goes without. The extra text follows the first entry inside the array and so has to
    // begin with a comma. No battery threshold is written, which leaves the entry with its default
    // of 20 %.
    return R"({"platform":)" + platform + R"(,"androidSettings":[{"os":)" + os +
           R"(,"deviceHardware":{"threshold_SystemMemory":4096,"onLowMemorySettings":{"lowEndDevice":true},
             "threshold_GraphicsMemory":256,"onLowBatterySettings":{"limitAds":true}}})" +
           extra +
           R"(],
           "allDevicesSettings":{"AdDelay":1},
           "lowEndDeviceSettings":{"AdDelay":5,"banner":true,"native":false,"interstitialAd":false,
             "RewardedAd":true,"ApplovinAppOpenAd":false},
           "limitadsettings":{"AdDelay":10,"banner":false,"native":true,"interstitialAd":true,
             "RewardedAd":false,"ApplovinAppOpenAd":true}})";
}

// A copy of the static switches that can be compared in one step. Current and the expected values
// fill it by position, so a change in the field order has to be made there too.
struct Switches {
    bool lowEnd, limit;
    int adDelay;
    bool banner, native, interstitial, rewarded, appOpen;
    friend bool operator==(const Switches&, const Switches&) = default;
};

Switches Current() {
    return {AdConstants::isLowEndDevice,
            AdConstants::limitAds,
            AdConstants::adDelay,
            AdConstants::showBannerAd,
            AdConstants::showNativeBannerAd,
            AdConstants::showInterstitialAd,
            AdConstants::showRewardedAd,
            AdConstants::showApplovinAppOpen};
}

class DeviceProfileTest : public AdControllerTest {
  protected:
    // The battery is a fraction from 0 to 1, while the threshold is a percentage: 0.15 counts as
    // 15, which is at or below 20. Memory is given in megabytes.
    void Device(const std::string& os, int memory, int graphics, float battery) {
        engine().device().operatingSystem = os;
        engine().device().systemMemoryMB = memory;
        engine().device().graphicsMemoryMB = graphics;
        engine().device().setBatteryLevel(battery);
    }
    // Takes the place of the fixture's Create: the profile manager, analytics and the controller
    // share one object. The JSON is set before anything applies it, and the fixture's pointers are
    // filled so that its helpers still work.
    DeviceSettingsManager& Profiles(const std::string& json) {
        engine::GameObject& object = engine().createObject("Services");
        auto& profiles = object.AddComponent<DeviceSettingsManager>();
        profiles.deviceSettingsJson = json;
        analytics = &object.AddComponent<CountingAnalytics>();
        controller = &object.AddComponent<AdController>();
        return profiles;
    }
};

TEST_F(DeviceProfileTest, TheDeviceGetsTheBlockOfTheProfilesItFallsInto) {
    const std::string anyEntry =
        R"(,{"os":"Any","deviceHardware":{"threshold_SystemMemory":8192,"onLowMemorySettings":{"lowEndDevice":true}}})";
    struct Case {
        const char* name;
        std::string os;
        float battery;
        std::string json;
        Switches expected;
    };
    // The all-devices block sets just the delay, so the other switches keep their default of true.
    // A limited device is also marked low end, but its delay and formats come from the limit block
    // alone; the two blocks are not mixed.
    const Switches allDevices{false, false, 1, true, true, true, true, true};
    const Switches lowEnd{true, false, 5, true, false, false, true, false};
    const Switches limited{true, true, 10, false, true, true, false, true};
    // The device has 3072 MB, at or below 4096, so a matching entry makes it low end; a battery of
    // 15 % adds the ad limit and 25 % does not. The numbers 0 and 9 stand for Android and
    // Android_10, so the enum order is part of the data format. The Any entry has its own
    // threshold of 8192 and is used when no entry names the system.
    const Case cases[] = {
        {"low memory and low battery: limit wins", "Android OS 10 / API-29 (X)", 0.15f,
         ProfileTable(), limited},
        {"battery above the entry's 20 %", "Android OS 10 / API-29 (X)", 0.25f, ProfileTable(),
         lowEnd},
        {"os as a number", "Android OS 10 / API-29 (X)", 0.25f, ProfileTable("0", "9"), lowEnd},
        {"os as number text", "Android OS 10 / API-29 (X)", 0.25f, ProfileTable("\"0\"", "\"9\""),
         lowEnd},
        {"no entry for this system", "Android OS 13 / API-33", 0.25f, ProfileTable(), allDevices},
        {"the Any entry when no system entry matched", "Android OS 13 / API-33", 0.9f,
         ProfileTable("\"Android\"", "\"Android_10\"", anyEntry), lowEnd},
        {"no entries",
         "Android OS 10",
         0.1f,
         R"({"androidSettings":[],"allDevicesSettings":{"AdDelay":3}})",
         {false, false, 3, true, true, true, true, true}},
        {"not an object: no record",
         "Android OS 10",
         0.1f,
         "[1,2]",
         {false, false, 1, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset also has to bring the static switches back: the last row reads no record and
        // expects a delay of 1, right after a row that set 3.
        Reset(ShippedContent());
        Device(c.os, 3072, 1024, c.battery);
        Profiles(c.json).ApplyDeviceSettings();
        EXPECT_EQ(Current(), c.expected);
    }
}

TEST_F(DeviceProfileTest, AnUnknownNameIsLoggedChangesNothingAndTheAdsStillStart) {
    struct Case {
        const char* name;
        std::string json;
        // A piece of the error line. For a system it is the path with the index of the entry,
        // which leads to the faulty place in the table.
        const char* field;
    };
    const Case cases[] = {
        {"platform", ProfileTable("\"Nope\""), "\"platform\""},
        {"os", ProfileTable("\"Android\"", "\"Android_99\""), "\"androidSettings[0].os\""},
        {"os number out of range", ProfileTable("\"Android\"", "42"), "\"androidSettings[0].os\""},
        {"broken text", "{\"platform\":", "No device profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(ShippedContent());
        Device("Android OS 10 / API-29 (X)", 3072, 1024, 0.15f);
        Profiles(c.json);
        // Nothing is applied by hand here; the start reads the profile, and the error comes from
        // there.
        controller->StartAdController();
        EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Error, c.field));
        // The device is low on memory and battery, so a single applied block would show. One bad
        // name discards the whole table and not just its entry.
        EXPECT_EQ(Current(), (Switches{false, false, 1, true, true, true, true, true}));
        EXPECT_EQ(max().countCalls("InitializeSdk"), 1);
    }
}

TEST_F(DeviceProfileTest, TheLimitedDeviceStartsOnlyWhatItsBlockAllows) {
    Device("Android OS 10 / API-29 (X)", 3072, 1024, 0.15f);
    Profiles(ProfileTable());
    controller->StartAdController();
    max().completeInit();
    harness().frame();
    // Follows the limit block: the banner is false, native is true and lets the MRec be created,
    // the interstitial is true and rewarded is false.
    EXPECT_EQ(max().countCalls("CreateBanner"), 0);
    EXPECT_EQ(max().countCalls("CreateMRec"), 1);
    EXPECT_EQ(max().countCalls("LoadInterstitial"), 1);
    EXPECT_EQ(max().countCalls("LoadRewarded"), 0);
}

TEST(DeviceSettingsJson, WritesInDeclarationOrderAndReadsBackTheSameTable) {
    DeviceSettings table;
    AndroidDevice entry;
    entry.os = AndroidOS::Android_7_1;
    entry.deviceHardware.threshold_BatteryLevel = 20;
    entry.deviceHardware.onLowMemorySettings.lowEndDevice = true;
    table.androidSettings.push_back(entry);
    table.limitadsettings.AdDelay = 60;
    const engine::Json json = DeviceSettingsToJson(table);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    // Blocks that the test did not touch are written too, and the keys keep the order of
    // declaration and are not sorted by name.
    EXPECT_EQ(keys, (std::vector<std::string>{"platform", "androidSettings", "iosSettings",
                                              "allDevicesSettings", "lowEndDeviceSettings",
                                              "limitadsettings", "lowMemorySettings"}));
    // The system is written as its enum number, although the reader accepts names as well. Moving
    // an enum value would change the meaning of stored tables.
    EXPECT_EQ(json["androidSettings"][0]["os"], 5);
    const DeviceSettings back = *DeviceSettingsFromJson(engine::dumpCompact(json));
    // Comparing the text covers every written field, including those left at their defaults.
    EXPECT_EQ(engine::dumpCompact(DeviceSettingsToJson(back)), engine::dumpCompact(json));
}

TEST(DeviceSettingsJson, NamesOfTheSystemVersions) {
    EXPECT_EQ(DeviceSettingsManager::GetAndroidOSName(AndroidOS::Android_5_0), "Android OS 5.0");
    EXPECT_EQ(DeviceSettingsManager::GetAndroidOSName(AndroidOS::Android_10), "Android OS 10");
    EXPECT_EQ(DeviceSettingsManager::GetAndroidOSName(AndroidOS::Any), "");
    // A value outside the enum gives empty text, the same as Any.
    EXPECT_EQ(DeviceSettingsManager::GetAndroidOSName(static_cast<AndroidOS>(77)), "");
}

// Damaged tables: every outcome is a table, no record, or the reader's own error.
TEST(DeviceSettingsJson, DamagedTextNeverEscapesTheReadersError) {
    const std::string valid = ProfileTable();
    // The fixed seed gives the same damaged texts on every run, so a failure can be repeated.
    // Plain remainders are used because the results of the standard distributions differ between
    // libraries.
    std::mt19937 random(1234);
    const std::string alphabet = "{}[]\":,0123456789-.eE truefalsnul\\x";
    for (int i = 0; i < 3000; ++i) {
        std::string text = valid;
        const int edits = 1 + static_cast<int>(random() % 6);
        // Makes one to six edits. Erasing can empty the text, and the check then stops the loop
        // before a remainder by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    // Removes up to eight characters; erase stops at the end of the text when
                    // fewer are left.
                    text.erase(at, 1 + random() % 8);
                    break;
                case 1:
                    text.insert(at, 1, alphabet[random() % alphabet.size()]);
                    break;
                default:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
            }
        }
        // The result does not matter. An exception of another type is not caught here and fails
        // the test.
        try {
            (void)DeviceSettingsFromJson(text);
        } catch (const engine::JsonError&) {
        }
    }
}

}  // namespace
}  // namespace services_test
