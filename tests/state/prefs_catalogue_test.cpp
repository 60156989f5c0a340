/*
 * Checks how preferences are named, given defaults, stored and saved. A catalogue entry and an
 * optional owner, such as a car id, are joined into one text key, and SetPref and GetPref use that
 * key on the store. Colours take one more step, through SavedColor, which turns them into Base64
 * text and reports damaged text to the log. Reading must leave the store untouched, whether the
 * key is absent or its value is damaged. The last test gives the store a directory and relaunches
 * it, to show which writes survive a killed run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "state/prefs/pref_access.h"
#include "state/prefs/pref_keys.h"
#include "state/prefs/saved_color.h"

namespace {

// log comes first because prefs is constructed with it and, being destroyed in reverse order, must
// go before it. Both are new for each test, so every test starts with no keys and no records. The
// aliases SavedColorStore and PrefCatalogue only give the suites their own names.
struct PrefsFixture : ::testing::Test {
    engine::Log log;
    engine::Prefs prefs{log};
};

using SavedColorStore = PrefsFixture;

TEST_F(SavedColorStore, WritesTheVinylColourAndReadsItBack) {
    const std::string key = PrefKeyText(PrefKeys::CurrentVinylColor, "010");
    EXPECT_EQ(key, "010CurrentVinylColor");
    SavedColor::Write(prefs, key, {1, 1, 1, 1});
    // The text holds 17 bytes: a zero byte, then four little-endian floats. Each 1.0f is 00 00 80
    // 3F, so the bytes start 00 00 00 80 3F, which gives "AAAAgD8A" for the first six.
    EXPECT_EQ(prefs.getString(key), "AAAAgD8AAIA/AACAPwAAgD8=");
    EXPECT_EQ(SavedColor::Read(prefs, log, key), engine::Color(1, 1, 1, 1));
    EXPECT_TRUE(log.records().empty());
}

// The catalogue's colour entries go through the same form under car id + suffix.
TEST_F(SavedColorStore, CatalogueColoursUseTheCarKey) {
    SetPref(prefs, PrefKeys::CurrentWindowColor, {1, 1, 1, 1}, "020");
    EXPECT_EQ(prefs.getString("020CurrentWindowColor"), "AAAAgD8AAIA/AACAPwAAgD8=");
    EXPECT_EQ(GetPref(prefs, log, PrefKeys::CurrentWindowColor, "020"), engine::Color(1, 1, 1, 1));
    // The rim colour was never set, so the caller's green comes back. The next read gives no
    // default and gets zero, which shows that the first read did not store the green.
    EXPECT_EQ(GetPref(prefs, log, PrefKeys::CurrentRimColor, "020", {0, 1, 0, 1}),
              engine::Color(0, 1, 0, 1));
    EXPECT_EQ(GetPref(prefs, log, PrefKeys::CurrentRimColor, "020"), engine::Color(0, 0, 0, 0));
    EXPECT_FALSE(prefs.hasKey("020CurrentRimColor"));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(SavedColorStore, AbsentKeyReadsZeroOrTheDefaultAndLogsNothing) {
    EXPECT_EQ(SavedColor::Read(prefs, log, "010CurrentBodyColor"), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(SavedColor::Read(prefs, log, "010CurrentBodyColor", {0.2f, 0.3f, 0.4f, 1}),
              engine::Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_FALSE(prefs.hasKey("010CurrentBodyColor"));
    EXPECT_TRUE(log.records().empty());
}

// Every damaged form logs its row's error and leaves the stored text exactly as it was. It reads
// as (0,0,0,0), also when the caller gives a default, except text that is not Base64 at all:
// there the caller's default stands.
TEST_F(SavedColorStore, DamagedTextReadsZeroLogsItsErrorAndStaysStored) {
    struct Case {
        std::string text;
        const char* error;  // nullptr: nothing logged
        engine::Color color;
        engine::Color withDefault;  // read with the default (1, 1, 1, 1)
    };
    const std::string key = "010CurrentRimColor";
    const engine::Color zero(0, 0, 0, 0);
    const engine::Color white(1, 1, 1, 1);
    // The first row decodes to 16 bytes, one short of a type byte and four floats. The second has
    // the full length but starts with byte 1 instead of 0. The fourth lacks only its final "=",
    // which is enough to make it invalid Base64, so the default stands. Three floats are a valid
    // array but too few for a colour: zero, with no error. Of five floats, the first four are
    // used.
    const Case cases[] = {
        {"AAAAAAAAAAAAAAAAAAAAAA==", "Corrupt preference file for 010CurrentRimColor", zero, zero},
        {"AQAAgD8AAIA/AACAPwAAgD8=", "010CurrentRimColor is not a Float array", zero, zero},
        {"%%% not base64 %%%", "Corrupt preference file for 010CurrentRimColor", zero, white},
        {"AAAAgD8AAIA/AACAPwAAgD8", "Corrupt preference file for 010CurrentRimColor", zero, white},
        {"", "Corrupt preference file for 010CurrentRimColor", zero, zero},
        {SavedColor::EncodeFloats({1, 0.5f, 0.25f}), nullptr, zero, zero},
        {SavedColor::EncodeFloats({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}),
         nullptr,
         {0.1f, 0.2f, 0.3f, 0.4f},
         {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        // Without this, the errors of earlier rows would add to the count of two expected for each
        // row.
        log.clear();
        prefs.setString(key, c.text);
        EXPECT_EQ(SavedColor::Read(prefs, log, key), c.color) << c.text;
        EXPECT_EQ(SavedColor::Read(prefs, log, key, white), c.withDefault) << c.text;
        if (c.error != nullptr) {
            // One error comes from each of the two reads above, with and without a default.
            EXPECT_EQ(log.count(engine::LogLevel::Error), 2u) << c.text;
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.error)) << c.text;
        } else {
            EXPECT_TRUE(log.records().empty()) << c.text;
        }
        EXPECT_EQ(prefs.getString(key), c.text);
    }

    // A colour key that holds a number is damaged the same way, and the number stays.
    log.clear();
    // This replaces the text under the same key with a number. The read gives zero although white
    // is passed, so a wrong type counts as corrupt data and not as text that isn't Base64.
    prefs.setInt(key, 5);
    EXPECT_EQ(SavedColor::Read(prefs, log, key, white), zero);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "Corrupt preference file for 010CurrentRimColor"));
    EXPECT_EQ(prefs.getInt(key), 5);
}

using PrefCatalogue = PrefsFixture;

TEST_F(PrefCatalogue, FreshInstallReadsOneOnlyForTheKeysThatSaySo) {
    // The loops run over the catalogue's own lists, so a new key with a default other than zero or
    // empty text fails here until its name is added to the condition.
    for (const IntPref* pref : PrefKeys::kIntKeys) {
        const bool one = pref->text == "NosCount" || pref->text == "ADS_KEY" ||
                         pref->text == "RATE_KEY" || pref->text == "CP_Menu";
        EXPECT_EQ(GetPref(prefs, *pref), one ? 1 : 0) << pref->text;
    }
    for (const FloatPref* pref : PrefKeys::kFloatKeys) {
        const bool one = pref->text == "MusicVolume" || pref->text == "SoundVolume" ||
                         pref->text == "Sensitivity";
        EXPECT_EQ(GetPref(prefs, *pref), one ? 1.0f : 0.0f) << pref->text;
    }
    for (const StringPref* pref : PrefKeys::kStringKeys) {
        EXPECT_EQ(GetPref(prefs, *pref), "") << pref->text;
    }
    EXPECT_TRUE(prefs.keys().empty()) << "reads must never write their default";
}

TEST_F(PrefCatalogue, ComposesPlayerCarAndJoinedKeys) {
    struct Case {
        std::string key;
        const char* expected;
    };
    // Whether the owner is used depends on the entry: Cash puts "P1" in front, while MusicVolume
    // and GameStatus ignore what they are given, and CarOwned is the bare id "010". The expected
    // texts are spelled out because values already saved under a key can't be found once its text
    // changes.
    const Case cases[] = {
        {PrefKeyText(PrefKeys::Cash, ""), "Cash"},
        {PrefKeyText(PrefKeys::Cash), "Cash"},
        {PrefKeyText(PrefKeys::Cash, "P1"), "P1Cash"},
        {PrefKeyText(PrefKeys::MusicVolume, "P1"), "MusicVolume"},
        {PrefKeyText(PrefKeys::CurrentBodyColor, "010"), "010CurrentBodyColor"},
        {PrefKeyText(PrefKeys::VideosWatched, "020"), "020VideosWatched"},
        {PrefKeyText(PrefKeys::GameStatus, "ignored"), "GameStatus"},
        {PrefKeyText(PrefKeys::CarOwned, "010"), "010"},
        {PrefKeys::CarBestScore("010"), "Car010BestScore"},
        {PrefKeys::CarTotalDrift("010"), "Car010TotalDrift"},
        {PrefKeys::MapUnlocked("020"), "Map020"},
        {PrefKeys::MapBestScore("020"), "Map020BestScore"},
        {PrefKeys::MapTotalDrift("020"), "Map020TotalDrift"},
        {PrefKeys::ItemCollected("", "Cash", "7"), "Cash7"},
        {PrefKeys::DiamondCollected("", "3"), "DiamondCollected3"},
        {PrefKeys::RimSlotUnlocked(2), "2CurrentRimIDUnlocked"},
        {PrefKeys::PaintSlotUnlocked(0), "0CurrentPaintIDUnlocked"},
        {PrefKeys::ColorVideosWatched(SavedColor::TextForm({1, 0.5f, 0, 1})),
         "RGBA(1.000, 0.500, 0.000, 1.000)VideosWatched"},
        {PrefKeys::PartVideosWatched(4), "4VideosWatched"},
        {PrefKeys::CashPackVideosWatched(5000), "5000VideosWatched"},
        {PrefKeys::EventLevel("", "TimeTrial", 2), "TimeTrialLevel2"},
        {PrefKeys::SpeedCameraLowerSpeed("", 0, 3), "0SpeedCamera3LowerSpeed"},
        {PrefKeys::Troas("Banner"), "tROASBanner"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, c.expected);
    }
}

TEST_F(PrefCatalogue, OnlyTheImmediateKeysSaveAtOnce) {
    struct Case {
        std::string key;
        bool immediate;
    };
    // The check sees the finished key text, not the catalogue entry, so a key ending in
    // VideosWatched has to match whatever stands before it: a car id, a colour's text or a cash
    // amount.
    const Case cases[] = {
        {"010VideosWatched", true},  {"RGBA(1.000, 0.500, 0.000, 1.000)VideosWatched", true},
        {"5000VideosWatched", true}, {"CarSaveData", true},
        {"ADS_KEY", true},           {"RATE_KEY", true},
        {"GoogleAppTracking", true}, {"Cash", false},
        {"GameStatus", false},       {"010CurrentBodyColor", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ForcesImmediateSave(c.key), c.immediate) << c.key;
    }
    // Flushes are counted from here. Cash and DistanceUnit add none, then ADS_KEY and
    // VideosWatched add one each, which makes before + 2.
    const int before = prefs.flushCount();
    SetPref(prefs, PrefKeys::Cash, 50);
    SetPref(prefs, PrefKeys::DistanceUnit, "KM");
    EXPECT_EQ(prefs.flushCount(), before);
    SetPref(prefs, PrefKeys::ADS_KEY, 0);
    SetPref(prefs, PrefKeys::VideosWatched, 2, "010");
    EXPECT_EQ(prefs.flushCount(), before + 2);
    EXPECT_EQ(prefs.getInt("010VideosWatched"), 2);
}

// A killed process keeps what was saved at once and loses the rest of its run.
TEST(PrefFlush, AKilledRunKeepsOnlyTheImmediateWrites) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "driftyard_state_pref_flush";
    // Clears what an interrupted earlier run may have left, since old saved values would be read
    // as this run's.
    std::filesystem::remove_all(dir);
    engine::Log log;
    {
        engine::Prefs prefs(log, dir);
        // The order of these four writes is the test. A flush writes out the whole store, so Cash
        // is carried along by the immediate saves after it, while DistanceUnit comes after the
        // last one and is lost.
        SetPref(prefs, PrefKeys::Cash, 500);
        SetPref(prefs, PrefKeys::VideosWatched, 2, "010");
        SetPref(prefs, PrefKeys::CarSaveData, "{}");
        SetPref(prefs, PrefKeys::DistanceUnit, "Mile");
        // Has to be set before relaunch, which then stands for a process that ended without its
        // usual save.
        prefs.setKillBeforeSave(true);
        prefs.relaunch();
        EXPECT_EQ(GetPref(prefs, PrefKeys::VideosWatched, "010"), 2);
        EXPECT_EQ(GetPref(prefs, PrefKeys::CarSaveData), "{}");
        // Written before the last immediate save, so it went out with it.
        EXPECT_EQ(GetPref(prefs, PrefKeys::Cash), 500);
        EXPECT_EQ(GetPref(prefs, PrefKeys::DistanceUnit), "") << "written after the last save";
    }
    // prefs was destroyed at the end of the block above, so it no longer uses the directory when
    // it is removed.
    std::filesystem::remove_all(dir);
}

}  // namespace
