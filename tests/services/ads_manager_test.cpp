/*
 * Checks the static ad facade, which passes requests on to the ad controller, the banner wrapper
 * or analytics, and what it does when one of them is absent. The test doubles write into one
 * shared call list, so a comparison also covers the order between controller and wrapper. A
 * request with an ad break takes a longer path: availability is checked first, the panel is shown
 * for a while in real time, and then the ad is asked for. That path needs a facade component in
 * the scene, while the plain requests work without one.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using AdsManagerTest = ServicesTest;

TEST_F(AdsManagerTest, WithoutAControllerARewardGrantsAtOnceAndNothingElseIsAsked) {
    // The wrapper and analytics are present, so the empty call list below shows that neither
    // stands in for the missing controller.
    AddAdmob();
    AddAnalytics();
    int granted = 0;
    AdsManager::ShowRewardedAd("buy_car", [&] { ++granted; });
    EXPECT_EQ(granted, 1) << "synchronously, once";
    AdsManager::ShowRewardedAd("buy_car", nullptr);  // no action: nothing to run, no crash
    AdsManager::ShowInterstitialAd("Intr_grg_bck", false);
    AdsManager::ShowMrec("Mrec_play");
    AdsManager::HideMrec();
    EXPECT_FALSE(AdsManager::IsInterstitialAvailable());
    // Availability is false although a reward would be granted at once, so a caller that checks
    // availability first does not reach that grant.
    EXPECT_FALSE(AdsManager::IsRewardedAvailable());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "<color=yellow>ShowMrec</color>"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "<color=yellow>hideMrec</color>"));
    // A few more frames would bring out a second, delayed grant.
    harness().frames(3);
    EXPECT_EQ(granted, 1);
}

TEST_F(AdsManagerTest, EachRequestReachesTheControllerOrTheWrapper) {
    struct Case {
        const char* name;
        bool admobBanner;
        bool wrapper;
        // Kept as a function because the request must run after the reset and after the doubles
        // are in place.
        std::function<void()> request;
        CallLog expected;
    };
    // Showing a banner goes to one side, chosen by the switch, and with the switch on but no
    // wrapper the request is lost. Hiding goes to both sides, the wrapper first, whatever was
    // shown before. The calls with Max in their name go to the controller even while the switch is
    // on.
    const Case cases[] = {
        {"interstitial",
         true,
         true,
         [] { AdsManager::ShowInterstitialAd("Intr_shp_cls", false); },
         {"ShowAd INTERSTITIAL Intr_shp_cls"}},
        {"rewarded",
         true,
         true,
         [] { AdsManager::ShowRewardedAd("nitro_get", [] {}); },
         {"ShowAd REWARDED nitro_get with action"}},
        {"mrec",
         true,
         true,
         [] { AdsManager::ShowMrec("Mrec_play"); },
         {"ShowBannerAd NATIVE Mrec_play"}},
        {"hide mrec", true, true, [] { AdsManager::HideMrec(); }, {"HideMRec"}},
        {"banner through the wrapper",
         true,
         true,
         [] { AdsManager::ShowBanner(); },
         {"wrapper ShowBanner"}},
        {"banner switch on, no wrapper: no fallback",
         true,
         false,
         [] { AdsManager::ShowBanner(); },
         {}},
        {"banner switch off",
         false,
         true,
         [] { AdsManager::ShowBanner(); },
         {"ShowBannerAd BANNER Banner"}},
        {"hide banner",
         true,
         true,
         [] { AdsManager::HideBanner(); },
         {"wrapper HideBanner", "HideBanner"}},
        {"hide banner without wrapper",
         true,
         false,
         [] { AdsManager::HideBanner(); },
         {"HideBanner"}},
        {"max banner",
         true,
         true,
         [] { AdsManager::ShowMaxBanner(); },
         {"ShowBannerAd BANNER Banner"}},
        {"hide max banner", true, true, [] { AdsManager::HideMaxBanner(); }, {"HideBanner"}},
    };
    for (const Case& c : cases) {
        Reset({});
        // Cleared after the reset, so that calls recorded by the previous row or during the reset
        // do not count.
        calls.clear();
        AddController();
        if (c.wrapper) {
            AddAdmob();
        }
        ZQRemoteConfig::use_admob_banner = c.admobBanner;
        c.request();
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

TEST_F(AdsManagerTest, WithAControllerTheRewardWaitsForIt) {
    RecordingAdController& controller = AddController();
    int granted = 0;
    AdsManager::ShowRewardedAd("buy_car", [&] { ++granted; });
    EXPECT_EQ(granted, 0);
    // An assertion that ends the test, since the next line would otherwise call an empty action.
    // Running the stored action plays the part of a video watched to its end.
    ASSERT_TRUE(controller.lastAction);
    controller.lastAction();
    EXPECT_EQ(granted, 1);
}

TEST_F(AdsManagerTest, ADestroyedControllerCountsAsNone) {
    RecordingAdController& controller = AddController();
    engine().destroy(controller.gameObject());
    // The frame lets the destruction take effect; the controller reference must not be used after
    // it.
    harness().frame();
    int granted = 0;
    AdsManager::ShowRewardedAd("buy_car", [&] { ++granted; });
    AdsManager::ShowInterstitialAd("x", false);
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AdsManagerTest, AvailabilityNeedsEveryAnswerOfTheController) {
    struct Case {
        bool interstitialReady, timeComplete, rewardedReady;
        bool interstitial, rewarded;
    };
    // An interstitial has to be loaded and its waiting time has to be over. The second row fails
    // on the time alone, the third on the loading alone. A rewarded video has no waiting time, so
    // the second row still offers it.
    const Case cases[] = {
        {true, true, true, true, true},
        {true, false, true, false, true},
        {false, true, false, false, false},
    };
    for (const Case& c : cases) {
        Reset({});
        RecordingAdController& controller = AddController();
        controller.interstitialReady = c.interstitialReady;
        controller.interTimeComplete = c.timeComplete;
        controller.rewardedReady = c.rewardedReady;
        EXPECT_EQ(AdsManager::IsInterstitialAvailable(), c.interstitial);
        EXPECT_EQ(AdsManager::IsRewardedAvailable(), c.rewarded);
    }
}

TEST_F(AdsManagerTest, EventNamesLoseTheirSpacesAndGoToAnalyticsOrTheLog) {
    AdsManager::SendFirebaseEevents("Main Menu");
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "ZQ_MainMenu"));
    EXPECT_TRUE(calls.empty());
    AddAnalytics();
    // Leading and trailing spaces go as well as inner ones, which gives Settingclk.
    AdsManager::SendFirebaseEevents(" Setting clk ");
    AdsManager::SendFirebaseEevents("Main Menu");
    EXPECT_EQ(calls, (CallLog{"event Settingclk", "event MainMenu"}));
}

// Puts a facade component with an inactive panel into the scene, as the ad break needs both. The
// engine owns the panel; the pointer kept here is for looking at it.
struct AdBreakFixture : ServicesTest {
    AdBreakFixture() {
        engine::GameObject& host = engine().createObject("AdsManager");
        panel = &engine().createObject("AdBreakPanel");
        panel->SetActive(false);
        host.AddComponent<AdsManager>().adBreakPanel = engine::handleOf(*panel);
    }
    engine::GameObject* panel = nullptr;
};

TEST_F(AdBreakFixture, ShowsThePanelForOneAndAHalfRealSecondsEvenWithTimeStopped) {
    AddController();
    // With a time scale of 0 a wait on game time would not end, so the break has to count real
    // time.
    engine().time().setTimeScale(0.0f);
    AdsManager::ShowInterstitialAd("Intr_timer_ad", true);
    EXPECT_TRUE(panel->activeSelf());
    // 28 frames of 0.05 s reach 1.4 s, short of the 1.5 s break. Three more reach 1.55 s, just
    // past it, where the panel is closed and the ad has been asked for.
    harness().runFor(1.4, 0.05f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(calls.empty());
    harness().runFor(0.15, 0.05f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(calls, (CallLog{"ShowAd INTERSTITIAL Intr_timer_ad"}));
}

TEST_F(AdBreakFixture, NoBreakWhenNoInterstitialIsReadyAndNoAdWhenTheControllerLeaves) {
    RecordingAdController& controller = AddController();
    // The interstitial now counts as unavailable, so the request is dropped as a whole: no panel,
    // and no ad without a panel either, as the empty list at the end shows.
    controller.interTimeComplete = false;
    AdsManager::ShowInterstitialAd("p", true);
    EXPECT_FALSE(panel->activeSelf());

    controller.interTimeComplete = true;
    AdsManager::ShowInterstitialAd("p", true);
    EXPECT_TRUE(panel->activeSelf());
    // The controller goes in the middle of the break. The panel must still close, or it would stay
    // on the screen, and the ad request then finds nobody to take it.
    engine().destroy(controller.gameObject());
    harness().runFor(2.0, 0.05f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(calls.empty());
}

// The break has no component to run on, so the request is dropped and not turned into an immediate
// ad. Two seconds are longer than a break would last.
TEST_F(AdsManagerTest, AnAdBreakWithoutTheFacadeComponentIsDropped) {
    AddController();
    AdsManager::ShowInterstitialAd("p", true);
    harness().runFor(2.0, 0.05f);
    EXPECT_TRUE(calls.empty());
}

// Unlike a second ad controller, a second facade is not destroyed; it just does not become the
// instance. The two frames give a pending destruction the time to show.
TEST_F(AdsManagerTest, TheFirstCopyStaysTheInstanceAndALaterOneLives) {
    AdsManager& first = engine().createObject("First").AddComponent<AdsManager>();
    AdsManager& second = engine().createObject("Second").AddComponent<AdsManager>();
    harness().frames(2);
    EXPECT_EQ(AdsManager::instance.get(), &first);
    EXPECT_TRUE(second.alive());
    EXPECT_TRUE(first.gameObject().keptAcrossLoads());
    EXPECT_TRUE(second.gameObject().keptAcrossLoads());
}

}  // namespace
}  // namespace services_test
