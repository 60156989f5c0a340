/*
 * Checks AdConstants, a set of static switches, counters and helpers over the engine's prefs and
 * device facts. The saved switches are integers in prefs and read as on until something is stored,
 * while values such as adDelay are plain statics that ResetStatics puts back. Tests that need
 * prefs, a device or memory control run in the services fixture; the last two need no engine.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/base/device.h"
#include "engine/base/memory.h"
#include "engine/base/prefs.h"
#include "services/ads/ad_constants.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using AdConstantsTest = ServicesTest;

TEST_F(AdConstantsTest, SavedSwitchesReadTheirDefaultsAndTheWritersSaveAtOnce) {
    EXPECT_TRUE(AdConstants::shouldDisplayAds());
    EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
    EXPECT_TRUE(AdConstants::shouldDisplayCPMenu());
    EXPECT_EQ(AdConstants::getGameSession(), 0);

    engine::Prefs& prefs = engine().prefs();
    struct Case {
        const char* name;
        void (*write)();
        const char* key;
        int value;
    };
    // The order of the rows matters for the checks after the loop: EnableAds runs after
    // disableAds, so ads end up on, while the rate menu stays off.
    const Case cases[] = {
        {"disableAds", &AdConstants::disableAds, "ADS_KEY", 0},
        {"EnableAds", &AdConstants::EnableAds, "ADS_KEY", 1},
        {"userHasRatedApp", &AdConstants::userHasRatedApp, "RATE_KEY", 0},
    };
    for (const Case& c : cases) {
        const int flushes = prefs.flushCount();
        c.write();
        // The fallback of -1 tells a missing key from a stored 0.
        EXPECT_EQ(prefs.getInt(c.key, -1), c.value) << c.name;
        // The count is taken just before the write, so this proves exactly one flush for each
        // writer.
        EXPECT_EQ(prefs.flushCount(), flushes + 1) << c.name << " forces a write";
    }
    EXPECT_TRUE(AdConstants::shouldDisplayAds());
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
    prefs.setInt("CP_Menu", 0);
    EXPECT_FALSE(AdConstants::shouldDisplayCPMenu());
    prefs.setInt("ADS_KEY", 2);
    EXPECT_FALSE(AdConstants::shouldDisplayAds()) << "only 1 means on";
}

TEST_F(AdConstantsTest, DisablingAdsHidesTheControllersBanner) {
    AdConstants::disableAds();  // no controller: nothing to hide
    AddController();
    AdConstants::disableAds();
    // One entry after two disableAds calls: the call made without a controller left nothing in the
    // log.
    EXPECT_EQ(calls, (CallLog{"HideBanner"}));
}

TEST_F(AdConstantsTest, FirstAppOpenNeedsTheLaunchCountToBeAMultiple) {
    struct Case {
        int launches, divisor;
        bool show;
    };
    // 4 launches with divisor 2 leave no remainder and show the ad; 3 with 2 leave 1 and do not. A
    // divisor of 0 must not reach the % operator: 0 launches count as a multiple of 0, but 3 do
    // not. INT_MIN with -1 needs the same care, because that quotient does not fit in an int and
    // the operation is undefined in C++.
    const Case cases[] = {
        {4, 2, true},  {3, 2, false},       {0, 2, true}, {0, 0, true},  {3, 0, false},
        {3, -1, true}, {INT_MIN, -1, true}, {6, 3, true}, {-4, 2, true},
    };
    for (const Case& c : cases) {
        engine().prefs().setInt("GameSession", c.launches);
        AdConstants::firstAppOpenSession = c.divisor;
        EXPECT_EQ(AdConstants::CanShowFirstAppOpen(), c.show) << c.launches << " / " << c.divisor;
    }
}

TEST_F(AdConstantsTest, GameSessionsCount) {
    AdConstants::CountGameSession();
    AdConstants::CountGameSession();
    EXPECT_EQ(AdConstants::getGameSession(), 2);
}

TEST_F(AdConstantsTest, DeviceQuestionsAnswerFromTheDeviceFacts) {
    using R = engine::NetworkReachability;
    // Either kind of connection counts as reachable, and both questions must give the same answer.
    // The first pair names its type so that the others can be plain braces.
    for (auto [reachability, reachable] :
         {std::pair{R::None, false}, {R::CarrierData, true}, {R::LocalNetwork, true}}) {
        engine().device().reachability = reachability;
        EXPECT_EQ(AdConstants::isInternetReachable(), reachable);
        EXPECT_EQ(AdConstants::GetInternetStatus(), reachable);
    }
    EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("com.example.maps"));
    engine().device().installedPackages = {"com.example.mail", "com.example.maps"};
    EXPECT_TRUE(AdConstants::checkPackageAppIsPresent("com.example.maps"));
    EXPECT_TRUE(AdConstants::IsCurrentPackageAvailable("com.example.mail"));
    EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("com.example.Maps")) << "exact match";
    // A prefix of an installed package is not enough; the whole id has to match.
    EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("com.example"));
}

TEST_F(AdConstantsTest, EnableGCTurnsCollectionOnAndCollects) {
    auto memory = std::make_shared<engine::FakeMemoryControl>();
    // Collection is turned off first, so the check below can see EnableGC turn it on.
    memory->setAutomaticCollection(false);
    testsupport::HarnessOptions options;
    // The memory control goes in through the options before the reset, and the shared pointer lets
    // the test read the same object afterwards.
    options.memory = memory;
    Reset(options);
    AdConstants::EnableGC();
    EXPECT_TRUE(memory->automaticCollection());
    EXPECT_EQ(memory->fullCollections, 1);
}

TEST(AdConstantsText, ColorizeWrapsInColourAndOptionalBold) {
    EXPECT_EQ(AdConstants::Colorize("Fetched", "green", false), "<color=green>Fetched</color>");
    // The bold tags sit inside the colour tags, so they close first.
    EXPECT_EQ(AdConstants::Colorize("Fetched", "red", true), "<color=red><b>Fetched</b></color>");
}

TEST(AdConstantsValues, StartValuesComeBackOnReset) {
    AdConstants::showBannerAd = false;
    AdConstants::limitAds = true;
    AdConstants::adDelay = 30;
    AdConstants::firstAppOpenSession = 0;
    AdConstants::IsAdWasShowing = true;
    // These statics belong to the process, not to an engine, so a changed value carries over into
    // later tests unless something resets it.
    AdConstants::ResetStatics();
    EXPECT_TRUE(AdConstants::showBannerAd && AdConstants::showNativeBannerAd &&
                AdConstants::showInterstitialAd && AdConstants::showRewardedAd &&
                AdConstants::showApplovinAppOpen);
    EXPECT_FALSE(AdConstants::isLowEndDevice || AdConstants::limitAds || AdConstants::sawRewarded ||
                 AdConstants::IsAdWasShowing);
    // Set to 30 above, so 1 proves a reset; in the same way firstAppOpenSession goes from 0 back
    // to 2.
    EXPECT_EQ(AdConstants::adDelay, 1);
    EXPECT_EQ(AdConstants::AdDelayReward, 2);
    EXPECT_EQ(AdConstants::firstAppOpenSession, 2);
}

}  // namespace
}  // namespace services_test
