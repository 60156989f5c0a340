#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/media/media.h"
#include "platform/ads/admob/admob_stand_in.h"
#include "services/ads/ad_constants.h"
#include "services/ads/legacy/admob_app_open_ad_manager.h"
#include "services/ads/legacy/admob_banner_controller.h"
#include "services/ads/legacy/country_checker.h"
#include "services/ads/legacy/my_ads_script.h"
#include "services_fixture.h"
#include "state/prefs/pref_access.h"

namespace {

using platform::admob::AdmobStandIn;

class LegacyAdsTest : public services_test::ServicesTest {
  protected:
    AdmobStandIn& admob() { return AdmobStandIn::Install(engine()); }
    void Frame() { harness().frame(); }
    AdmobAppOpenAdManager& AddAppOpen() {
        auto& manager = engine().createObject("AppOpen").AddComponent<AdmobAppOpenAdManager>();
        manager.adUnitId = "sample-app-open";  // creation chose the (empty) sample id
        return manager;
    }
    bool Logged(const std::string& text) { return log().contains(engine::LogLevel::Info, text); }
};

// With the preference at 0 the load only keeps the ad and sets the preference to 1. With 1 already
// stored, the same load shows the ad at once.
TEST_F(LegacyAdsTest, TheFirstLaunchHoldsTheFirstLoadedAppOpenAdAndALaterLaunchShowsIt) {
    struct Case {
        int firstSessionRegistered;
        bool shownAtLoad;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.firstSessionRegistered);
        Reset({});
        SetPref(engine().prefs(), PrefKeys::FirstSessionRegistered, c.firstSessionRegistered);
        AdmobAppOpenAdManager& manager = AddAppOpen();
        Frame();
        admob().completeInit();
        Frame();
        EXPECT_TRUE(Logged("AdMob initialized."));
        ASSERT_TRUE(admob().appOpenPending());
        admob().appOpenLoaded();  // on AdMob's thread: the body waits for the main thread
        EXPECT_FALSE(manager.IsAdAvailable());
        Frame();
        EXPECT_TRUE(Logged("Admob App Open Ad loaded successfully."));
        EXPECT_EQ(GetPref(engine().prefs(), PrefKeys::FirstSessionRegistered), 1);
        EXPECT_EQ(Logged("App Open Ad shown."), c.shownAtLoad);
        // The load body writes a preference, which is allowed on the main thread only. This error
        // would appear if the body ran directly in AdMob's callback.
        EXPECT_FALSE(log().contains(engine::LogLevel::Error,
                                    "Preferences used from a thread other than the main thread."));
    }
}

TEST_F(LegacyAdsTest, TheForegroundShowsTheHeldAdUnlessTheCountryIsRussia) {
    // A first session makes the load keep its ad unshown, which leaves one for the foreground to
    // show.
    SetPref(engine().prefs(), PrefKeys::FirstSessionRegistered, 0);
    AddAppOpen();
    Frame();
    admob().completeInit();
    Frame();
    admob().appOpenLoaded();
    Frame();
    CountryCheck::CountryChecker::russiaCountry = true;
    harness().background();
    harness().foreground();
    EXPECT_TRUE(Logged("User is in Russia \u2014 not showing ads."));
    EXPECT_FALSE(Logged("App Open Ad shown."));
    // The flag is static and outlives this test's engine. Clearing it lets the second return show
    // the same held ad, and keeps later tests from starting with ads held back.
    CountryCheck::CountryChecker::russiaCountry = false;
    harness().background();
    harness().foreground();
    EXPECT_TRUE(Logged("ADMOB APP OPEN AD"));
    EXPECT_TRUE(Logged("+++--False---False"));
    EXPECT_TRUE(Logged("App Open Ad shown."));
}

TEST_F(LegacyAdsTest, TheBannerControllersViewsAreMadeHiddenAndShownOnlyOnRequest) {
    auto& views = engine().createObject("Views").AddComponent<AdMobBannerController>();
    views.bannerAdUnitId = "sample-banner";
    views.mrecAdUnitId = "sample-mrec";
    // The controller waits a second before it begins, so initialisation is completed only after
    // that wait.
    harness().runFor(1.1);
    admob().completeInit();
    Frame();
    ASSERT_EQ(admob().views().size(), 2u);
    // View 0 is the banner and view 1 the mrec, as the ShowBanner check below relies on. Loading
    // sets the controller's flags but leaves both views hidden.
    admob().bannerLoaded(admob().views()[0]->number());
    admob().bannerLoaded(admob().views()[1]->number());
    Frame();
    EXPECT_TRUE(views.bannerLoaded);
    EXPECT_TRUE(views.mrecLoaded);
    EXPECT_FALSE(admob().views()[0]->visible());
    EXPECT_FALSE(admob().views()[1]->visible());
    views.ShowBanner();
    EXPECT_TRUE(admob().views()[0]->visible());
    EXPECT_FALSE(admob().views()[1]->visible());
    EXPECT_TRUE(Logged("Banner show called."));
    // The network views are not children of the object, so the controller has to destroy them
    // itself when it goes.
    engine().destroy(views.gameObject());
    Frame();
    EXPECT_TRUE(admob().views()[0]->destroyed());
    EXPECT_TRUE(admob().views()[1]->destroyed());
}

TEST_F(LegacyAdsTest, TheOlderFacadeSortsDevicesByMemory) {
    struct Case {
        int memoryMB;
        std::vector<std::string> lines;
        bool lowDevice;
        bool twoGbRam;
    };
    // Two separate cuts are covered. 2500 counts as 3GB or more, while 2400 and 2048 fall below
    // and set lowDevice. Only 2048 is also low end and sets twoGbRam, so 2400 logs "high end" and
    // is still a lowDevice.
    const Case cases[] = {
        {2500, {"RAM: 2500", "Device has 3GB or more than 3GB of RAM."}, false, false},
        {2400,
         {"RAM: 2400", "Device is high end", "Device has less than 3GB of RAM."},
         true,
         false},
        {2048, {"RAM: 2048", "Device is low end", "Device has less than 3GB of RAM."}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoryMB);
        Reset({});
        // Set before the component is added, because the memory is read as it starts up.
        engine().device().systemMemoryMB = c.memoryMB;
        auto& script = engine().createObject("Ads").AddComponent<MyAdsScript>();
        Frame();
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(Logged(line)) << line;
        }
        EXPECT_EQ(script.lowDevice, c.lowDevice);
        EXPECT_EQ(script.twoGbRam, c.twoGbRam);
        EXPECT_EQ(GetPref(engine().prefs(), PrefKeys::Slot0), 1);
        EXPECT_EQ(GetPref(engine().prefs(), PrefKeys::Slot10), 1);
        // The static instance must follow the newest engine, not keep pointing at the script of
        // the case before.
        EXPECT_EQ(MyAdsScript::Instance(), &script);
    }
}

TEST_F(LegacyAdsTest, TheNoInternetDialogueIsACopyForFiveSecondsOfRealTime) {
    // The template waits under an inactive holder, so only its copy is in the scene.
    engine::GameObject& holder = engine().createObject("Templates");
    holder.SetActive(false);
    engine::GameObject& dialog = engine().createObject("NoInternet");
    dialog.transform().setParent(&holder.transform());
    auto& script = engine().createObject("Ads").AddComponent<MyAdsScript>();
    script.inernetNotAvailable = engine::handleOf(dialog);
    Frame();
    script.ShowInternetNotAvailable();
    // With scaled time stopped, only a real-time wait can remove the copy. The checks fall at 4.9
    // s and 5.1 s, on either side of the five seconds.
    engine().time().setTimeScale(0.0f);
    harness().runFor(4.9);
    EXPECT_TRUE(engine().findByName("NoInternet"));
    harness().runFor(0.2);
    EXPECT_FALSE(engine().findByName("NoInternet"));
}

}  // namespace

namespace {

// A scene holding all four older components with the no-internet dialogue template.
class LegacySceneTest : public services_test::ServicesTest {
  protected:
    // The base fixture has already set up an engine, so Reset replaces it with one that reads the
    // test scene. The media components are registered through the options because the scene needs
    // them when it loads.
    LegacySceneTest() {
        testsupport::HarnessOptions options;
        options.contentDir = testsupport::testData("services/legacy");
        options.registrations.push_back(&engine::RegisterMediaComponents);
        Reset(std::move(options));
    }
};

TEST_F(LegacySceneTest, TheOlderComponentsStartFromTheirSceneAndAskForTheirViewsOnly) {
    ASSERT_TRUE(harness().start());
    AdmobStandIn& network = AdmobStandIn::Install(engine());
    harness().runFor(1.5);  // the banner controller and the plain banner wait a second
    network.completeInit();
    harness().frame();
    EXPECT_EQ(network.countCalls("Initialize"), 3);
    // Two components ask for a view with the same banner id, and each gets its own. The count
    // would drop to 1 if one of them had not finished its wait.
    EXPECT_EQ(network.countCalls("CreateBannerView sample-banner"), 2);
    EXPECT_TRUE(network.appOpenPending());
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "Error fetching country: no country service configured"));
    MyAdsScript* script = MyAdsScript::Instance();
    ASSERT_NE(script, nullptr);
    // Here the template comes from the scene's own reference, so finding the copy by name also
    // shows that the reference was loaded.
    script->ShowInternetNotAvailable();
    harness().frame();
    EXPECT_TRUE(engine().findByName("InternetNotAvailable"));
    EXPECT_FALSE(log().contains(engine::LogLevel::Error,
                                "Preferences used from a thread other than the main thread."));
}

}  // namespace
