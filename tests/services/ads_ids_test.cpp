/*
 * Checks the ad ids that are read from a JSON setting in the content directory, and the form
 * checks that decide whether an id is used. A test points the fixture at the real content or at a
 * temporary directory and then asks for the ids. A missing or misshapen id comes back as empty
 * text, which turns its format off, and values once read stay the same when the file changes.
 */
#include <gtest/gtest.h>

#include "services/ads/ads_ids.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using AdsIdsTest = ServicesTest;

// The SDK key is left out because it has a form of its own. The pointers rely on the getters
// returning references to strings that outlive the call.
std::vector<const std::string*> UnitIds() {
    return {&AdsIds::InterstitialAdUnitId(), &AdsIds::RewardedAdUnitId(), &AdsIds::BannerAdUnitId(),
            &AdsIds::MRECBannerAdUnitId(), &AdsIds::AppOpenAdUnitId_MAX()};
}

TEST_F(AdsIdsTest, TheShippedSettingHoldsEveryIdInItsForm) {
    testsupport::HarnessOptions options;
    options.contentDir = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
    Reset(options);
    EXPECT_TRUE(IsSdkKeyForm(AdsIds::SDKKey())) << AdsIds::SDKKey();
    for (const std::string* id : UnitIds()) {
        EXPECT_TRUE(IsAdUnitIdForm(*id)) << *id;
    }
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0u);
}

TEST(AdsIdsForm, UnitIdsAndKeysAreCheckedByShape) {
    struct Case {
        std::string text;
        bool unitId, sdkKey;
    };
    // A key is 86 characters long: 40 + 1 + 45, letters and digits with exactly one underscore.
    const std::string key = std::string(40, 'A') + "_" + std::string(45, '7');
    // A unit id is 16 lowercase hexadecimal digits; the rows after the first break this by case,
    // by length (15 and 17) and by the letter g. The rows without an underscore, with two and with
    // a dash keep the length of 86, so they fail on their characters and not on their size.
    const Case cases[] = {
        {"0123456789abcdef", true, false},
        {"0123456789ABCDEF", false, false},
        {"0123456789abcde", false, false},
        {"0123456789abcdefa", false, false},
        {"0123456789abcdeg", false, false},
        {key, false, true},
        {std::string(86, 'A'), false, false},                                     // no underscore
        {std::string(40, 'A') + "__" + std::string(44, '7'), false, false},       // two
        {std::string(40, 'A') + "_" + std::string(44, '7') + "-", false, false},  // a dash
        {key + "A", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAdUnitIdForm(c.text), c.unitId) << c.text;
        EXPECT_EQ(IsSdkKeyForm(c.text), c.sdkKey) << c.text;
    }
}

TEST_F(AdsIdsTest, AMissingSettingLeavesEveryFormatOffWithAnError) {
    testsupport::TempDir content;
    testsupport::HarnessOptions options;
    options.contentDir = content.path();
    Reset(options);
    EXPECT_EQ(AdsIds::SDKKey(), "");
    for (const std::string* id : UnitIds()) {
        EXPECT_EQ(*id, "");
    }
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Error, "could not be loaded"));
}

TEST_F(AdsIdsTest, AMisshapenIdSwitchesOnlyItsFormatOffAndTheSettingIsReadOnce) {
    testsupport::TempDir content;
    const std::filesystem::path file = content.path() / "resources/Services/AdUnitIds.json";
    WriteFile(content.path() / "build.json", "[]");
    WriteFile(file, R"({ "type": "AdUnitIds", "fields": {
        "interstitial": "00000000000000aa", "rewarded": "not-an-id", "banner": "" } })");
    testsupport::HarnessOptions options;
    options.contentDir = content.path();
    Reset(options);
    EXPECT_EQ(AdsIds::InterstitialAdUnitId(), "00000000000000aa");
    EXPECT_EQ(AdsIds::RewardedAdUnitId(), "");
    EXPECT_EQ(AdsIds::BannerAdUnitId(), "");
    EXPECT_TRUE(
        log().containsSubstring(engine::LogLevel::Error, "rewarded is not of the expected form"));
    // The one error belongs to the rewarded id. The fields that this file leaves out add none
    // either.
    EXPECT_EQ(log().count(engine::LogLevel::Error), 1u) << "an empty id is no error";

    WriteFile(content.path() / "build.json", "[]");
    WriteFile(file, R"({ "type": "AdUnitIds", "fields": { "interstitial": "00000000000000bb" } })");
    // The file now holds another id, yet the first value is returned, so a changed setting has no
    // effect once it has been read.
    EXPECT_EQ(AdsIds::InterstitialAdUnitId(), "00000000000000aa");
}

}  // namespace
}  // namespace services_test
