/*
 * Checks the scene components that decide when ads appear: the timed break, the handlers sharing
 * one rectangle ad, and the holders of immersive ads on the home screen and menu. Tests create the
 * objects by hand, assign the handles after adding the component, and read the outcome from the
 * calls recorded by max(), the time scale and the active flags. Remote values, the handlers' show
 * count and the menu holder's instance are static, so loops over cases call Reset before setting
 * anything.
 */
#include <gtest/gtest.h>

#include "engine/media/canvas/canvas.h"
#include "services/ads/ad_constants.h"
#include "services/ads/scene_ad_components.h"
#include "services/analytics/zq_remote_config.h"
#include "tests/services/ad_controller_fixture.h"

namespace services_test {
namespace {

class TimedBreakTest : public AdControllerTest {
  protected:
    InGameAd& AddBreak() {
        engine::GameObject& root = engine().createObject("AdBreakCanvas");
        engine::GameObject& counter = engine().createObject("AdCounter");
        engine::GameObject& panel = engine().createObject("AdBreakPanel");
        counter.SetActive(false);
        panel.SetActive(false);
        // The label sits on the counter object itself, so hiding the counter hides the number with
        // it.
        auto& text = counter.AddComponent<engine::Text>();
        auto& ad = root.AddComponent<InGameAd>();
        ad.adCounter = engine::handleOf(counter);
        ad.AdBreakPanel = engine::handleOf(panel);
        ad.numbering = engine::handleOf(text);
        return ad;
    }
    const std::string& Numbering(InGameAd& ad) { return ad.numbering->text; }
};

TEST_F(TimedBreakTest, PlayFreezesCountsDownInRealTimeAndResumesOnTheButton) {
    Started();
    max().loadSucceeded(FullScreenFormat::Interstitial);
    InGameAd& ad = AddBreak();
    // The break announces itself by setting the time scale to 0. Sixty seconds take about 3600
    // frames, well within the cap of 5000.
    harness().runUntil([&] { return engine().time().timeScale() == 0.0f; }, 5000);
    EXPECT_NEAR(GameTime(), 60.0, 0.05);
    EXPECT_TRUE(ad.adCounter->activeSelf());
    EXPECT_EQ(Numbering(ad), "Loading AD in 3");
    // Game time stands still from here on, so the countdown can only be measured in real time.
    const double frozenAt = engine().time().realTime();
    harness().runFor(0.5);
    EXPECT_EQ(Numbering(ad), "Loading AD in 2");
    harness().runFor(0.5);
    EXPECT_EQ(Numbering(ad), "Loading AD in 1");
    EXPECT_FALSE(ad.AdBreakPanel->activeSelf());
    harness().runUntil([&] { return ad.AdBreakPanel->activeSelf(); });
    // Three numbers of half a second each make 1.5 s, and the panel follows about a tenth of a
    // second later.
    EXPECT_NEAR(engine().time().realTime() - frozenAt, 1.6, 0.04);
    EXPECT_FALSE(ad.adCounter->activeSelf());
    harness().runFor(5.0);
    EXPECT_EQ(engine().time().timeScale(), 0.0f) << "frozen until the button";
    // This is what the button calls. It requests the interstitial with the break's own placement
    // and sets the time scale back to 1 before returning.
    ad.ShowTimerInterstitial();
    EXPECT_EQ(CallsStartingWith("ShowInterstitial"),
              std::vector<std::string>{"ShowInterstitial 0000000000000001 Intr_timer_ad"});
    EXPECT_EQ(engine().time().timeScale(), 1.0f);
    // The next interval is counted from the resume in game time, so the frozen seconds do not
    // shorten it.
    const double resumedAt = GameTime();
    harness().runUntil([&] { return engine().time().timeScale() == 0.0f; }, 5000);
    EXPECT_NEAR(GameTime() - resumedAt, 60.0, 0.05);
}

TEST_F(TimedBreakTest, NoBreakWhenAdsAreOffOrTheTimerIsNotPositive) {
    struct Case {
        const char* name;
        int timer;
        int adsKey;
    };
    const Case cases[] = {{"ads off", 60, 0}, {"timer 0", 0, 1}, {"timer negative", -5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset comes before both settings: it restores the static remote values, and it creates
        // the engine whose preferences are written two lines below.
        Reset(ShippedContent());
        ZQRemoteConfig::Intr_timer_ad = c.timer;
        SetPref(engine().prefs(), PrefKeys::ADS_KEY, c.adsKey);
        AddBreak();
        // Long enough for two intervals of 60 s, so a break that was merely late would still be
        // caught. Steps of a quarter second keep the run to 520 frames.
        harness().runFor(130.0, 0.25f);
        EXPECT_EQ(engine().time().timeScale(), 1.0f);
    }
}

class MrecHandlerTest : public AdControllerTest {
  protected:
    Mrec_Ad_Handler& AddHandler(const char* name, Mrec_ad_placement max, Mrec_ad_placement rc) {
        engine::GameObject& object = engine().createObject(name);
        // Activation is what makes a handler ask for the rectangle, so the object is switched off
        // first and both placements are in place before a test turns it on.
        object.SetActive(false);
        auto& handler = object.AddComponent<Mrec_Ad_Handler>();
        handler.MaxPlacement = max;
        handler.RcPlacement = rc;
        return handler;
    }
};

TEST_F(MrecHandlerTest, HandlersShareOneRectangleByCount) {
    Started();
    // Drops the calls made during startup, so the full list can be compared below.
    max().clearCalls();
    auto& first = AddHandler("A", Mrec_ad_placement::driving_loading, Mrec_ad_placement::Mrec);
    auto& second = AddHandler("B", Mrec_ad_placement::quit_pnl, Mrec_ad_placement::Mrec);
    // The count follows the active handlers: 0, then 1 and 2 as they turn on, then 1 when the
    // first goes. The rectangle stays up at 1, because the second handler still needs it, and is
    // hidden when the count returns to 0.
    std::vector<int> counts{Mrec_Ad_Handler::ShowCallCount};
    first.gameObject().SetActive(true);
    counts.push_back(Mrec_Ad_Handler::ShowCallCount);
    EXPECT_EQ(max().calls(),
              (std::vector<std::string>{"SetMRecPlacement 0000000000000004 driving_loading",
                                        "ShowMRec 0000000000000004"}));
    second.gameObject().SetActive(true);
    counts.push_back(Mrec_Ad_Handler::ShowCallCount);
    first.gameObject().SetActive(false);
    counts.push_back(Mrec_Ad_Handler::ShowCallCount);
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(max().countCalls("HideMRec"), 0);
    second.gameObject().SetActive(false);
    EXPECT_EQ(max().countCalls("HideMRec"), 1);
    EXPECT_EQ(Mrec_Ad_Handler::ShowCallCount, 0);
}

TEST_F(MrecHandlerTest, AGatedPlacementSendsNothingAndTakesTheOffPosition) {
    Started();
    ZQRemoteConfig::Mrec_timer_ad = false;
    max().clearCalls();
    auto& handler =
        AddHandler("Timer", Mrec_ad_placement::Mrec_timer_ad, Mrec_ad_placement::Mrec_timer_ad);
    engine::GameObject& on = engine().createObject("On");
    engine::GameObject& off = engine().createObject("Off");
    engine::GameObject& panel = engine().createObject("Panel");
    // The values differ from the panel's and from one another, so a field that was skipped or
    // swapped while copying the position would show.
    auto& offRect = off.AddComponent<engine::RectTransform>();
    offRect.anchorMin = {0.1f, 0.2f};
    offRect.anchorMax = {0.3f, 0.4f};
    offRect.pivot = {0.0f, 1.0f};
    offRect.anchoredPosition = {5.0f, -7.0f};
    handler.Mrec_Rc_onPos = engine::handleOf(on.AddComponent<engine::RectTransform>());
    handler.Mrec_Rc_offPos = engine::handleOf(offRect);
    handler.panel = engine::handleOf(panel.AddComponent<engine::RectTransform>());
    handler.gameObject().SetActive(true);
    // With the placement's switch off, neither the placement nor the show request reaches the
    // network; the panel just moves to the off position.
    EXPECT_TRUE(max().calls().empty());
    EXPECT_EQ(handler.panel->anchorMin, offRect.anchorMin);
    EXPECT_EQ(handler.panel->anchorMax, offRect.anchorMax);
    EXPECT_EQ(handler.panel->pivot, offRect.pivot);
    EXPECT_EQ(handler.panel->anchoredPosition, offRect.anchoredPosition);
    handler.gameObject().SetActive(false);
    EXPECT_EQ(Mrec_Ad_Handler::ShowCallCount, -1);
}

TEST_F(AdControllerTest, HomeScreenAdObjectsGoWhenTheirSwitchIsOff) {
    for (bool on : {true, false}) {
        Reset({});
        ZQRemoteConfig::Im_all = on;
        engine::GameObject& ad = engine().createObject("Im_ad");
        auto& handling = engine().createObject("Home").AddComponent<ImmersiveAds_Handling>();
        // Filled in after the component was created, so the switch has to be applied during the
        // frame that follows.
        handling.Im_home = {engine::handleOf(ad)};
        harness().frame();
        EXPECT_EQ(ad.activeSelf(), on);
    }
}

TEST_F(AdControllerTest, ANewerMenuHolderRemovesTheOlderAndKeepsItsAdsHidden) {
    engine::GameObject& ad = engine().createObject("MenuAd");
    auto& older = engine().createObject("Menu1").AddComponent<MainMenuImmersive>();
    EXPECT_EQ(MainMenuImmersive::instance.get(), &older);
    auto& newer = engine().createObject("Menu2").AddComponent<MainMenuImmersive>();
    newer.mainMenuImmersiveAd = engine::handleOf(ad);
    newer.ShowMainMenuImmersive();
    // Lets the removal of the older holder take effect, after which the static handle that pointed
    // at it reads as empty.
    harness().frame();
    EXPECT_FALSE(MainMenuImmersive::instance)
        << "the older one was removed, the newer not published";
    EXPECT_TRUE(ad.activeSelf()) << "hidden only by the holder's own creation, before it was set";
    newer.HideMainMenuImmersiveAd();
    newer.ShowMainMenuImmersive();
    EXPECT_FALSE(ad.activeSelf());
}

}  // namespace
}  // namespace services_test
