// The market overlay in the garage: made once and kept, the diamond exchange, the close button's
// branches and the garage's top-ups.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "customise_helpers.h"
#include "driving/rewarded_ad_timer.h"
#include "engine/core/scenes.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/texture.h"
#include "garage/garage_ui.h"
#include "garage/market/shop_manager.h"

namespace {

using garage_test::Click;
using garage_test::GarageScene;
using garage_test::Shown;
using garage_test::Text;

// The shipped garage, open, with the given wallet.
void OpenShipped(GarageScene& s, int cash, int diamonds) {
    s.prefs().setInt("Cash", cash);
    // Zero diamonds stores no key at all, so the 0 cases run on a save that has never held one;
    // the tests then expect the missing key to read as 0.
    if (diamonds > 0) {
        s.prefs().setInt("Diamond", diamonds);
    }
    // The wallet goes into the prefs before the scene opens, so the garage starts up with these
    // balances.
    s.Open();
    s.frames(2);
}

void OpenMarket(GarageScene& s) {
    Click(s, "GarageUI/TopBar/MarketButton");
    s.frames(1);
}

TEST(Market, IsMadeOnceAndKeptAcrossASceneLoad) {
    GarageScene s(garage_test::Shipped());
    OpenShipped(s, 0, 0);
    OpenMarket(s);
    // Kept as a plain pointer to compare identity across the load. The ASSERT after the load stops
    // the test before the pointer is used again, should the overlay have been replaced.
    engine::GameObject* first = TheManager::refs.marketParent.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(TheManager::refs.shopManager.get(), first->component<ShopManager>().get());
    Click(s, "MarketParent/CloseButton");
    EXPECT_FALSE(first->activeSelf());
    // The garage is loaded a second time while the overlay is closed. The overlay has to outlive
    // that load, and the next opening must show the same object instead of making another.
    EXPECT_TRUE(s.engine().scenes().load("MainMenuGarage"));
    s.frames(3);
    ASSERT_EQ(TheManager::refs.marketParent.get(), first);
    OpenMarket(s);
    EXPECT_EQ(TheManager::refs.marketParent.get(), first);
    EXPECT_TRUE(first->activeSelf());
    // The fade has no start delay: the overlay takes touches from its first frame.
    EXPECT_GT(first->component<engine::UiPanel>()->alpha, 0.001f);
    EXPECT_EQ(s.Errors(), 0u);
}

TEST(Market, ShowsItsBackdropOnlyFromTheMaps) {
    GarageScene s(garage_test::Shipped());
    OpenShipped(s, 0, 0);
    // The one overlay serves all four rounds, so the backdrop has to be set at every opening:
    // switched off after the first "Maps", left off for "Cars", and switched on again at the end.
    for (const char* menu : {"Maps", "Garage", "Cars", "Maps"}) {
        SCOPED_TRACE(menu);
        s.garage().currentMenu = menu;
        OpenMarket(s);
        EXPECT_EQ(Shown(s, "MarketParent/Background"), std::string(menu) == "Maps");
        Click(s, "MarketParent/CloseButton");
    }
}

TEST(Market, ExchangesDiamondsForCashAtThePriceAndNotBelow) {
    struct Case {
        int diamonds;
        bool exchanged;
    };
    // The price is 10 diamonds: 10 is just enough, 9 is one short, and 25 shows that a single lot
    // is sold (15 stay), not as many as the balance would buy.
    for (const Case c : {Case{10, true}, Case{25, true}, Case{9, false}, Case{0, false}}) {
        SCOPED_TRACE(c.diamonds);
        GarageScene s(garage_test::Shipped());
        OpenShipped(s, 0, c.diamonds);
        OpenMarket(s);
        const int cashBefore = s.prefs().getInt("Cash");
        Click(s, "MarketParent/ExchangeButton");
        // Exactly one of the two dialogs answers the button: the question when the balance covers
        // the price, the refusal when it does not.
        EXPECT_EQ(Shown(s, "MarketParent/NotEnoughDiamonds"), !c.exchanged);
        EXPECT_EQ(Shown(s, "MarketParent/Confirmation"), c.exchanged);
        if (!c.exchanged) {
            Click(s, "MarketParent/NotEnoughDiamonds/CloseButton");
            EXPECT_FALSE(Shown(s, "MarketParent/NotEnoughDiamonds"));
            EXPECT_EQ(s.prefs().getInt("Cash"), cashBefore);
            EXPECT_EQ(s.prefs().getInt("Diamond"), c.diamonds);
            continue;
        }
        // A new player's starting cash may already be in the wallet.
        const int cash = s.prefs().getInt("Cash");
        EXPECT_EQ(Text(s, "MarketParent/Confirmation/Label"),
                  "Are you sure you wish to get 5,000 Cash in exchange for 10 Diamonds?");
        Click(s, "MarketParent/Confirmation/YesButton");
        EXPECT_EQ(s.prefs().getInt("Cash"), cash + 5000);
        EXPECT_EQ(s.prefs().getInt("Diamond"), c.diamonds - 10);
        EXPECT_EQ(Text(s, "MarketParent/CashLabel"), garage_ui::N0(cash + 5000));
        EXPECT_EQ(Text(s, "MarketParent/DiamondLabel"), std::to_string(c.diamonds - 10));
        EXPECT_FALSE(Shown(s, "MarketParent/Confirmation"));
    }
}

TEST(Market, ConfirmReadsTheBalanceAgain) {
    GarageScene s(garage_test::Shipped());
    OpenShipped(s, 0, 10);
    OpenMarket(s);
    const int cash = s.prefs().getInt("Cash");
    // The question is passed with 10 diamonds. The confirm must subtract from what is stored at
    // that moment: 13 - 10 leaves 3, where a balance remembered from the question would write 0
    // and lose the three gained since.
    Click(s, "MarketParent/ExchangeButton");
    // Diamonds gained after the question are kept.
    s.prefs().setInt("Diamond", 13);
    Click(s, "MarketParent/Confirmation/YesButton");
    EXPECT_EQ(s.prefs().getInt("Diamond"), 3);
    EXPECT_EQ(s.prefs().getInt("Cash"), cash + 5000);
    // A second confirm without a passing question writes no negative balance.
    TheManager::refs.shopManager->Confirm();
    // With 3 left, another exchange would store -7. Confirm checks the price itself, so it shows
    // the refusal and leaves both balances alone.
    EXPECT_EQ(s.prefs().getInt("Diamond"), 3);
    EXPECT_EQ(s.prefs().getInt("Cash"), cash + 5000);
    EXPECT_TRUE(Shown(s, "MarketParent/NotEnoughDiamonds"));
}

TEST(Market, CloseInTheGarageGivesTheCameraBackItsScreen) {
    GarageScene s(garage_test::Shipped());
    OpenShipped(s, 0, 0);
    OpenMarket(s);
    engine::Camera& camera = *s.garage().mainCamera;
    // The camera is put in the state that closing must undo: drawing into a texture instead of the
    // screen, and disabled.
    camera.targetTexture = std::make_shared<engine::RenderTexture>();
    camera.setEnabled(false);
    // Changed behind the top bar's back, so the label can only read "4,500" if closing refreshes
    // it from the prefs.
    s.prefs().setInt("Cash", 4500);
    Click(s, "MarketParent/CloseButton");
    EXPECT_FALSE(TheManager::refs.marketParent->activeSelf());
    EXPECT_TRUE(camera.enabled());
    EXPECT_EQ(camera.targetTexture, nullptr);
    EXPECT_EQ(Text(s, "GarageUI/TopBar/CashLabel"), "4,500");
}

TEST(Market, CloseInTheDrivingSceneLeavesTheGarageAlone) {
    GarageScene s(garage_test::Shipped());
    OpenShipped(s, 0, 0);
    OpenMarket(s);
    // The close button picks its branch by this static, not by the loaded scene, so the driving
    // branch can be tried while the garage is still open.
    TheManager::currentScene = "Gameplay";
    // Counted just before the click, so that only what the close itself logs is measured.
    const std::size_t errors = s.Errors();
    Click(s, "MarketParent/CloseButton");
    // No MenuController here: an error is logged and the garage's overlay stays as it was.
    EXPECT_TRUE(TheManager::refs.marketParent->activeSelf());
    EXPECT_EQ(s.Errors(), errors + 1);
}

TEST(Market, TopUpsCreditOnlyAboveTheTimerMark) {
    struct Case {
        float timer;
        const char* button;
        int cash;
        int diamonds;
    };
    // The mark itself does not pay: at 0.9 the wallet stays at 100, at 0.91 it gets 1000 more. A
    // diamond top-up adds one diamond and no cash.
    const Case cases[] = {
        {0.9f, "AddCash", 100, 0},
        {0.91f, "AddCash", 1100, 0},
        {0.9f, "AddDiamond", 100, 0},
        {1.0f, "AddDiamond", 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.timer));
        GarageScene s(garage_test::Shipped());
        OpenShipped(s, 100, 0);
        RewardedAdTimer::value = c.timer;
        // The name in the table only selects the call; no button is pressed. GiveReward_2 is the
        // cash top-up and GiveReward the diamond one.
        if (std::string(c.button) == "AddCash") {
            s.garage().GiveReward_2();
        } else {
            s.garage().GiveReward();
        }
        // The timer is a static shared by all tests, so it goes back to zero before the checks and
        // no later case starts with a paid-up mark.
        RewardedAdTimer::value = 0.0f;
        EXPECT_EQ(s.prefs().getInt("Cash"), c.cash);
        EXPECT_EQ(s.prefs().getInt("Diamond"), c.diamonds);
        EXPECT_EQ(Text(s, "GarageUI/TopBar/CashLabel"), garage_ui::N0(c.cash));
    }
}

}  // namespace
