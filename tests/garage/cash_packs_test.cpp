// The cash packs: each pays its amount once after its number of earned rewarded videos. No ad
// controller runs here, so a rewarded request grants at once.
#include <gtest/gtest.h>

#include <string>

#include "customise_helpers.h"
#include "engine/media/canvas/canvas.h"
#include "garage/customisation/car_customization_manager.h"
#include "garage/market/shop_handler.h"
#include "garage_scene.h"
#include "services/ads/ad_controller.h"
#include "services/analytics/zq_remote_config.h"
#include "tests/services/services_fixture.h"

namespace {

using garage_test::GarageScene;

// The pointers are borrowed from components created in the scene, so a pack must not be used after
// its GarageScene is gone.
struct Pack {
    engine::Text* amount;
    engine::Text* watched;
    engine::Button* button;
};

// A pack panel with packs of the given amounts and videos, in a running garage.
struct PackPanel {
    Shop_Handler* shop = nullptr;
    std::vector<Pack> packs;
};

// Builds the panel in an order that matters: the object is switched off first, the handler gets
// its mode and packs, and only then is it switched on. The tests read labels and the time scale
// straight after this returns, with no frame in between, so activation has to find every field
// already filled.
PackPanel MakePanel(GarageScene& s, bool gameplay,
                    std::initializer_list<std::pair<int, int>> amountsAndVideos) {
    engine::GameObject& panel = s.engine().createObject("Packs");
    panel.SetActive(false);
    PackPanel out;
    Shop_Handler& shop = panel.AddComponent<Shop_Handler>();
    shop.IsGameplay = gameplay;
    shop.shopPanel = engine::handleOf(panel);
    for (const auto& [amount, videos] : amountsAndVideos) {
        engine::GameObject& row = s.engine().createObject("Pack");
        // The amount text and the button share the row object, while the watched text sits on an
        // object of its own, so the two labels can be told apart.
        Pack p{&row.AddComponent<engine::Text>(),
               &s.engine().createObject("Watched").AddComponent<engine::Text>(),
               &row.AddComponent<engine::Button>()};
        CashRewards reward;
        reward.CashRewardAmount = amount;
        reward.VideosRequiredToUnlock = videos;
        reward.cashReward_text = engine::handleOf(*p.amount);
        reward.VideosWatched_text = engine::handleOf(*p.watched);
        reward.MainButtton = engine::handleOf(*p.button);
        // The placement and the returned Pack refer to the same three components, so what the
        // handler writes is what the test reads.
        shop.CashRewardPlacements.push_back(reward);
        out.packs.push_back(p);
    }
    // Activation comes last. Done before the loop, it would start the handler with an empty pack
    // list.
    panel.SetActive(true);
    out.shop = &shop;
    return out;
}

// Follows the 5000 pack through its three videos: the first two only count, the third starts the
// delayed payment, and the wallet goes from 100 to 5100 exactly once.
TEST(CashPacks, CountUpAndPayOnceInTheGarageAfterTheDelay) {
    GarageScene s;
    s.prefs().setInt("Cash", 100);
    s.Open();
    PackPanel p = MakePanel(s, false, {{1000, 1}, {5000, 3}});
    EXPECT_EQ(p.packs[1].amount->text, "5000");
    EXPECT_EQ(p.packs[1].watched->text, "0/3");
    for (int video = 1; video <= 2; ++video) {
        p.shop->WatchCashRewardedVideo(1);
        EXPECT_EQ(p.packs[1].watched->text, std::to_string(video) + "/3");
        // The count is stored under the pack's amount followed by "VideosWatched", not under its
        // position in the list.
        EXPECT_EQ(s.prefs().getInt("5000VideosWatched"), video);
        // Each count must already be flushed, so a video watched before the game is closed is not
        // lost.
        EXPECT_FALSE(s.prefs().hasUnsavedChanges());
        EXPECT_TRUE(p.packs[1].button->interactable);
    }
    p.shop->WatchCashRewardedVideo(1);
    // Stopping scaled time before the wait shows that the payment delay runs on real time. A delay
    // on scaled time would never end here.
    s.engine().time().setTimeScale(0.0f);
    s.frames(6, 0.03f);  // 0.18 s
    EXPECT_EQ(s.prefs().getInt("Cash"), 100);
    // Two more frames bring the wait to 0.24 s. Unpaid at 0.18 s and paid now, the delay must end
    // between the two.
    s.frames(2, 0.03f);
    EXPECT_EQ(s.prefs().getInt("Cash"), 5100);
    EXPECT_FALSE(s.prefs().hasUnsavedChanges());
    // A long further wait would expose a second payment from the same third video.
    s.frames(30);
    EXPECT_EQ(s.prefs().getInt("Cash"), 5100);
    EXPECT_EQ(p.packs[1].watched->text, "3/3");
    EXPECT_FALSE(p.packs[1].button->interactable);
    EXPECT_TRUE(p.packs[0].button->interactable);
    EXPECT_EQ(s.Errors(), 0u);
}

TEST(CashPacks, AListeningCustomisationScreenIsPaidInsteadOfTheWallet) {
    GarageScene s;
    s.Open();
    int paid = 0;
    // The event is static and outlives the scene, and the listener holds a reference to the local
    // sum, so the token is kept to unsubscribe before the test returns.
    const engine::StaticEventToken token =
        CarCustomizationManager::OnAddCashAmount.subscribe([&](int amount) { paid += amount; });
    PackPanel p = MakePanel(s, false, {{1000, 1}});
    const int cash = s.prefs().getInt("Cash");
    p.shop->WatchCashRewardedVideo(0);
    s.frames(20);
    CarCustomizationManager::OnAddCashAmount.unsubscribe(token);
    EXPECT_EQ(paid, 1000);
    // The wallet is not paid a second time on top of the event (the new player's 100 and the
    // screen's own credit of the raised amount at most).
    EXPECT_LE(s.prefs().getInt("Cash"), cash + 100 + 1000);
    EXPECT_FALSE(p.packs[0].button->interactable);
}

// The stored count depends on the amount alone, so both packs read "1000VideosWatched". One video
// on the first gives 1/2 and also 1/4, and the second label must refresh although its own button
// was not used.
TEST(CashPacks, PacksOfOneAmountAdvanceTogether) {
    GarageScene s;
    s.Open();
    PackPanel p = MakePanel(s, false, {{1000, 2}, {1000, 4}});
    p.shop->WatchCashRewardedVideo(0);
    EXPECT_EQ(p.packs[0].watched->text, "1/2");
    EXPECT_EQ(p.packs[1].watched->text, "1/4");
}

TEST(CashPacks, TheDrivingPanelStopsTimeAndPaysAtOnce) {
    {
        GarageScene s;
        s.Open();
        // In gameplay mode, activating the panel stops the clock, which the next check sees
        // without running a frame.
        PackPanel p = MakePanel(s, true, {{1000, 1}});
        EXPECT_EQ(s.engine().time().timeScale(), 0.0f);
        p.shop->WatchCashRewardedVideo(0);
        // No frame has run since the video, so the payment cannot have gone through the garage's
        // delay.
        EXPECT_EQ(s.prefs().getInt("Cash"), 1000);
        EXPECT_FALSE(p.packs[0].button->interactable);
        // Closing has to undo both effects of opening: the time scale returns to 1 and the panel's
        // object is switched off.
        p.shop->CloseShopUI();
        EXPECT_EQ(s.engine().time().timeScale(), 1.0f);
        EXPECT_FALSE(p.shop->gameObject().activeSelf());
    }
}

// The garage's shipped pack panel: opened from the top bar, three packs in order, closed by its
// own button.
TEST(CashPacks, TheShippedGaragePanelOffersThreePacksFromTheTopBar) {
    GarageScene s(garage_test::Shipped());
    s.Open();
    s.frames(5);
    const char* shop = "CustomizationUI/ShopScreen";
    EXPECT_FALSE(garage_test::Shown(s, shop));
    // With DontRequireReceiver a click that nobody handles passes silently, so the assertion below
    // is what proves the button is wired to the shop.
    s.Find("GarageUI/TopBar/CashShopButton")
        .SendMessage("OnClick", {}, engine::MessageOptions::DontRequireReceiver);
    ASSERT_TRUE(garage_test::Shown(s, shop));
    const std::pair<const char*, const char*> packs[] = {
        {"1000", "0/1"}, {"5000", "0/3"}, {"20000", "0/5"}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::string pack = std::string(shop) + "/Packs/Pack" + std::to_string(k);
        EXPECT_EQ(s.Find(pack + "/AmountLabel").component<engine::Text>()->text, packs[k].first);
        EXPECT_EQ(s.Find(pack + "/VideosLabel").component<engine::Text>()->text, packs[k].second);
        EXPECT_TRUE(s.Find(pack + "/WatchButton").component<engine::Button>()->interactable);
    }
    const int cash = s.prefs().getInt("Cash");
    s.Find(std::string(shop) + "/Packs/Pack1/WatchButton")
        .component<engine::Button>()
        ->onClick.invoke();
    EXPECT_EQ(
        s.Find(std::string(shop) + "/Packs/Pack1/VideosLabel").component<engine::Text>()->text,
        "1/3");
    EXPECT_EQ(s.prefs().getInt("5000VideosWatched"), 1);
    // Thirty frames are about half a second, longer than the garage's payment delay, so an
    // unchanged wallet shows that one video out of three pays nothing.
    s.frames(30);
    EXPECT_EQ(s.prefs().getInt("Cash"), cash);
    s.Find(std::string(shop) + "/CloseButton").component<engine::Button>()->onClick.invoke();
    EXPECT_FALSE(garage_test::Shown(s, shop));
    EXPECT_EQ(s.Errors(), 0u);
}

// The driving scene's shipped panel stops time while shown, pays at once and asks for the
// closing interstitial only under its switch.
TEST(CashPacks, TheShippedDrivingPanelStopsTimeAndClosesUnderItsInterstitialSwitch) {
    for (bool interstitial : {true, false}) {
        SCOPED_TRACE(interstitial);
        GarageScene s(garage_test::Shipped());
        s.Open();
        s.frames(2);
        services_test::CallLog calls;
        auto& ads =
            s.engine().createObject("Ads").AddComponent<services_test::RecordingAdController>();
        ads.calls = &calls;
        // The recording controller takes the static slot, so ad requests are logged and their
        // reward actions held for the test to run.
        AdController::instance = engine::handleOf<AdController>(ads);
        ZQRemoteConfig::Intr_shp_cls = interstitial;
        engine::GameObject& root =
            s.engine().instantiate(*s.engine().resources().loadObject("Hud/CashShop"));
        engine::GameObject& panel = root.transform().findChild("ShopPanel")->gameObject();
        Shop_Handler& shop = *panel.component<Shop_Handler>();
        // The checks below index two placements, so a different count has to end the test here.
        ASSERT_EQ(shop.CashRewardPlacements.size(), 2u);
        EXPECT_EQ(shop.CashRewardPlacements[0].CashRewardAmount, 1000);
        EXPECT_EQ(shop.CashRewardPlacements[0].VideosRequiredToUnlock, 1);
        EXPECT_EQ(shop.CashRewardPlacements[1].CashRewardAmount, 5000);
        EXPECT_EQ(shop.CashRewardPlacements[1].VideosRequiredToUnlock, 3);
        EXPECT_TRUE(shop.IsGameplay);
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_EQ(s.engine().time().timeScale(), 1.0f);
        panel.SetActive(true);
        EXPECT_EQ(s.engine().time().timeScale(), 0.0f);
        const int cash = s.prefs().getInt("Cash");
        shop.WatchCashRewardedVideo(0);
        ASSERT_TRUE(ads.lastAction);
        // The recorder does not grant by itself. Running the kept action stands for a finished
        // video, and the payment follows with no frame in between.
        ads.lastAction();
        EXPECT_EQ(s.prefs().getInt("Cash"), cash + 1000);
        // Drops the record of the rewarded request, so the comparison below sees only what closing
        // the shop asks for.
        calls.clear();
        shop.CloseShopUI();
        EXPECT_EQ(s.engine().time().timeScale(), 1.0f);
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_EQ(calls, interstitial ? services_test::CallLog{"ShowAd INTERSTITIAL Intr_shp_cls"}
                                      : services_test::CallLog{});
        // Both values are static and would carry over into later tests, so the controller is
        // removed and the switch is set back on, even after the pass that ran with it off.
        AdController::instance = {};
        ZQRemoteConfig::Intr_shp_cls = true;
    }
}

}  // namespace
