/*
 * Takes the ad controller from creation to SDK initialisation and compares the text calls recorded
 * for the MAX side with the expected ones. A test creates the controller, starts it, completes the
 * initialisation by hand and then runs a frame, because the completion is handled in that frame
 * and not inside the call. Preferences and remote switches are set before the start, since they
 * decide which formats are created and loaded. Table tests reset the fixture for every row, so
 * calls recorded for one row do not count in the next.
 */
#include <gtest/gtest.h>

#include "services/ads/ad_constants.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "tests/services/ad_controller_fixture.h"

namespace services_test {
namespace {

TEST_F(AdControllerTest, CreationAndStartTalkToTheNetworkInOrder) {
    Create();
    EXPECT_EQ(AdController::instance.get(), controller);
    EXPECT_EQ(log().filter(), engine::LogFilter::WarningsAndWorse);
    // The launch is counted at creation, before StartAdController runs.
    EXPECT_EQ(Pref(PrefKeys::GameSession), 1);
    controller->StartAdController();
    // The whole list is compared, so the consent and privacy flags must come before InitializeSdk,
    // and an extra call fails the test too.
    EXPECT_EQ(max().calls(), (std::vector<std::string>{
                                 "SetHasUserConsent true", "SetDoNotSell false",
                                 "SetExtraParameter disable_all_logs true", "InitializeSdk"}));
    EXPECT_EQ(Pref(PrefKeys::AppOpenSplash), 1);
    EXPECT_TRUE(engine().device().keepScreenAwake);
    EXPECT_TRUE(controller->iapInstance) << "the review component is added when missing";

    // Cleared so that front() below is the first call made after the initialisation completes.
    max().clearCalls();
    max().completeInit();
    EXPECT_FALSE(controller->isSdkInitialized) << "never inside the call that caused it";
    harness().frame();
    EXPECT_TRUE(controller->isSdkInitialized);
    EXPECT_TRUE(Logged("MAX SDK Initialized"));
    const std::vector<std::string>& calls = max().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "SetBannerWidth 0000000000000003 1920");
    EXPECT_EQ(calls.back(), "SetExtraParameter pisw true");
    // The shipped default: the banner goes through the second network, so it is not loaded.
    EXPECT_EQ(max().countCalls("CreateBanner"), 1);
    EXPECT_EQ(max().countCalls("LoadBanner"), 0);
    EXPECT_EQ(max().countCalls("CreateMRec"), 1);
}

TEST_F(AdControllerTest, TheFormatOrderAtInitialisationFollowsTheSplashFlag) {
    struct Case {
        const char* name;
        // Zero stands for a first launch. The start itself writes 1 to this preference, so the
        // load order has to follow the value from before the start; otherwise the second row would
        // look like the third.
        int earlierSplash;
        bool firstTimeSwitch;
        std::vector<std::string> loads;
    };
    const std::vector<std::string> appOpenFirst = {"LoadAppOpen 0000000000000005",
                                                   "LoadInterstitial 0000000000000001",
                                                   "LoadRewarded 0000000000000002"};
    const std::vector<std::string> appOpenLast = {"LoadInterstitial 0000000000000001",
                                                  "LoadRewarded 0000000000000002",
                                                  "LoadAppOpen 0000000000000005"};
    const Case cases[] = {
        {"first launch, switch on", 0, true, appOpenFirst},
        {"first launch, switch off", 0, false, appOpenLast},
        {"later launch, switch off", 1, false, appOpenFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(ShippedContent());
        // The switch and the preference are written between the reset and the start, before the
        // load order is chosen.
        ZQRemoteConfig::ApOpn_first_time = c.firstTimeSwitch;
        SetPref(engine().prefs(), PrefKeys::AppOpenSplash, c.earlierSplash);
        Started();
        EXPECT_EQ(CallsStartingWith("Load"), c.loads);
    }
}

TEST_F(AdControllerTest, ADuplicateDestroysItsObjectButStillCountsTheLaunch) {
    AdController& first = Create();
    engine::GameObject& other = engine().createObject("Services 2");
    other.AddComponent<AdController>();
    EXPECT_EQ(AdController::instance.get(), &first);
    // One launch for each copy: the second component counts itself and sends the consent again
    // before its object goes.
    EXPECT_EQ(Pref(PrefKeys::GameSession), 2);
    EXPECT_EQ(max().countCalls("SetHasUserConsent"), 2);
    harness().frame();
    EXPECT_FALSE(engine().findByName("Services 2"));
}

TEST_F(AdControllerTest, AdsOffLeavesOnlyRewardedVideosAndTheMrecView) {
    SetPref(engine().prefs(), PrefKeys::ADS_KEY, 0);
    // With this switch off, a missing banner cannot be put down to the second network, so it comes
    // from the ads preference.
    ZQRemoteConfig::use_admob_banner = false;
    Started();
    EXPECT_EQ(max().countCalls("CreateBanner"), 0);
    EXPECT_EQ(max().countCalls("CreateMRec"), 1);
    EXPECT_EQ(CallsStartingWith("Load"),
              (std::vector<std::string>{"LoadRewarded 0000000000000002"}));
    max().clearCalls();
    AdsManager::ShowMrec("Mrec");
    AdsManager::ShowInterstitialAd("Intr_grg_bck", false);
    harness().background();
    harness().foreground();
    // The streamed front() is evaluated only when the check fails, that is when the list has an
    // element.
    EXPECT_TRUE(max().calls().empty()) << max().calls().front();
}

TEST_F(AdControllerTest, MrecPositionFromTheSafeAreaAndTheBannerHeight) {
    struct Case {
        AdController::CustomMrecPos edge;
        bool useBannerHeight;
        const char* expected;
    };
    // The safe area of 1080 by 2160 at density 3 is 360 by 720 units, and an MRec is 300 by 250.
    // So x is (360 - 300) / 2 = 30, Bottom gives 720 - 250 - 70 = 400 and Top gives 70. The
    // banner-height option moves the view 8 units further from its edge, to 392 and 78.
    const Case cases[] = {
        {AdController::CustomMrecPos::Bottom, true, "CreateMRec 0000000000000004 30 392"},
        {AdController::CustomMrecPos::Bottom, false, "CreateMRec 0000000000000004 30 400"},
        {AdController::CustomMrecPos::Top, false, "CreateMRec 0000000000000004 30 70"},
        {AdController::CustomMrecPos::Top, true, "CreateMRec 0000000000000004 30 78"},
    };
    for (const Case& c : cases) {
        Reset(ShippedContent());
        engine().screen().setSafeArea(engine::Rect(0, 0, 1080, 2160));
        engine().screen().density = 3.0f;
        Create();
        // The edge and the offset option are set before completeInit, as the MRec is created once
        // the initialisation is handled.
        controller->MrecPosition = c.edge;
        controller->useBannerHeightForMrecOffset = c.useBannerHeight;
        controller->StartAdController();
        max().completeInit();
        harness().frame();
        EXPECT_EQ(CallsStartingWith("CreateMRec"), std::vector<std::string>{c.expected});
    }
}

}  // namespace
}  // namespace services_test
