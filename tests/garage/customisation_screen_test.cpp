// The canvas customisation screen (CustomizationUI) on the two-car garage ("010" level 1, stock
// size "040"; "020" level 3, stock size "050"), with no ad controller: a rewarded request grants
// at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/canvas/canvas.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/customisation/car_customization_manager.h"
#include "garage/garage_camera_controller.h"
#include "garage_scene.h"
#include "services/analytics/zq_remote_config.h"
#include "services/services_fixture.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_damage_persistence.h"
#include "state/car/stock_car_properties.h"
#include "state/scene/scene_loader_manager.h"

namespace {

using garage_test::GarageScene;

// The stored colour text expected under all four body part keys once paint 4 is unlocked.
constexpr const char* kRed = "AAAAgD8AAAAAAAAAAAAAgD8=";

// Shortcuts over a running garage. Objects are looked up again on every call, so no pointer is
// kept between steps, and paths are given relative to CustomizationUI.
struct Screen {
    explicit Screen(GarageScene& s) : scene(s) {}
    // The garage open, past the screen's start selection (0.05 s in).
    CarCustomizationManager& Open() {
        scene.Open();
        // Five frames at about 1/60 s make 0.083 s, enough to pass the 0.05 s start selection.
        // Reading the screen earlier would catch it before its first car is chosen.
        scene.frames(5);
        return Ui();
    }
    CarCustomizationManager& Ui() {
        return *scene.Find("CustomizationUI").component<CarCustomizationManager>();
    }
    // Tests the whole parent chain, so a button that is itself active still counts as hidden while
    // its tab is closed.
    bool Shown(const std::string& path) {
        return scene.Find("CustomizationUI/" + path).activeInHierarchy();
    }
    // The caption is the Text on the button's first child, so the button needs such a child.
    std::string Caption(const std::string& path) {
        engine::GameObject& button = scene.Find("CustomizationUI/" + path);
        return button.transform().child(0).gameObject().component<engine::Text>()->text;
    }
    int Cash() { return scene.prefs().getInt("Cash"); }
    bool Logged(const char* text) {
        return scene.engine().log().contains(engine::LogLevel::Info, text);
    }
    // Visible rims on the front-left wheel of the shown car.
    int VisibleRims() {
        int n = 0;
        for (const auto& rim : scene.garage().showingRimsFL) {
            n += rim && rim->activeInHierarchy() ? 1 : 0;
        }
        return n;
    }

    // Held by reference, so the scene must be declared before the Screen and outlive it.
    GarageScene& scene;
};

// Two starts are compared. A new player gets 100 and car "010"; a player whose grant is already
// marked keeps 5000 and gets the remembered second car.
TEST(CustomisationScreen, TheFirstStartGrantsOneHundredOnceAndSelectsTheRememberedCar) {
    {
        GarageScene s;
        Screen screen(s);
        CarCustomizationManager& ui = screen.Open();
        EXPECT_EQ(screen.Cash(), 100);
        EXPECT_EQ(s.prefs().getInt("FirstTimeCash"), 1);
        // Fails only if changes are pending and nothing was ever flushed. Later unsaved changes
        // are accepted once a flush has happened.
        EXPECT_FALSE(s.prefs().hasUnsavedChanges() && s.prefs().flushCount() == 0);
        // Rim slots 0 and 2 are opened by the start itself. The second block checks that slot 2 is
        // also opened for a returning player.
        EXPECT_EQ(s.prefs().getInt("0CurrentRimIDUnlocked"), 1);
        EXPECT_EQ(s.prefs().getInt("2CurrentRimIDUnlocked"), 1);
        EXPECT_EQ(s.prefs().getString("CurrentCarID"), "010");
        EXPECT_EQ(ui.Cashtxt->text, "100");
        EXPECT_EQ(ui.UIScreenSelected, customization::CurrentUIScreen::CarSelection);
    }
    {
        GarageScene s;
        s.prefs().setInt("Cash", 5000);
        // This mark is what stops the grant. Without it the start would count as a first one.
        s.prefs().setInt("FirstTimeCash", 1);
        // The remembered value is an index into the garage's cars, so 1 means the car with ID
        // "020".
        s.prefs().setInt("CurrentCarIDSelected", 1);
        Screen screen(s);
        screen.Open();
        EXPECT_EQ(screen.Cash(), 5000);
        EXPECT_EQ(s.prefs().getString("CurrentCarID"), "020");
        EXPECT_EQ(s.garage().currentCarNumber, 1);
        EXPECT_EQ(s.prefs().getInt("2CurrentRimIDUnlocked"), 1);
    }
}

TEST(CustomisationScreen, StatBarsFollowTheShownCarsLevelsAndClamp) {
    GarageScene s;
    s.prefs().setInt("010CurrentEngineLevel", 2);
    // This puts one stat at its top level, which is needed for the hidden buy button checked
    // further down.
    s.prefs().setInt("010CurrentTurboLevel", 5);
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    StockCarProperties& car = *s.garage().scp;
    // At level 2 a speed of 40 fills 80/140, about 0.57. A speed of -100 would fall below empty
    // and stops at 0, and level 7 would overfill and stops at 1.
    struct Case {
        int level;
        float dummySpeed;
        float fill;
    } cases[] = {{2, 40.0f, 80.0f / 140.0f}, {2, -100.0f, 0.0f}, {7, 40.0f, 1.0f}};
    for (const Case& c : cases) {
        s.prefs().setInt("010CurrentEngineLevel", c.level);
        car.DummySpeed = c.dummySpeed;
        // The level comes from the prefs and the base speed from the shown car, so both can be
        // changed in place and take effect with this one call.
        ui.UpdateCurrentCar_Stats();
        EXPECT_NEAR(ui.CarStats[0].ProgressSlider->fillAmount, c.fill, 1e-4f) << c.level;
    }
    // The last case left level 7 behind. Level 2 is put back so that the engine price below is 500
    // x 3 = 1500.
    s.prefs().setInt("010CurrentEngineLevel", 2);
    ui.UpdateCurrentCar_Stats();
    // Prices are unit x (level + 1), whatever the car level; a stat at its max hides its button.
    EXPECT_EQ(ui.CarStats[0].UpgradePrice->text, "1500");
    // The stats without a saved level are at 0, so they cost one unit each: 400 x 1 here and 350 x
    // 1 on the next line.
    EXPECT_EQ(ui.CarStats[1].UpgradePrice->text, "400");
    EXPECT_EQ(ui.CarStats[2].UpgradePrice->text, "350");
    EXPECT_FALSE(ui.CarStats[3].BuyBtn->activeSelf());
    EXPECT_TRUE(ui.CarStats[0].BuyBtn->activeSelf());
    // A stat the table does not know keeps its bar.
    ui.CarStats[1].StatId = "Braking";
    // A marker value: if the update wrote to the unknown stat at all, the bar would move away from
    // 0.25.
    ui.CarStats[1].ProgressSlider->setFillAmount(0.25f);
    ui.UpdateCurrentCar_Stats();
    EXPECT_EQ(ui.CarStats[1].ProgressSlider->fillAmount, 0.25f);
}

// Covers both sides of the price limit: a wallet holding exactly the price buys, and one holding a
// single unit less is refused.
TEST(CustomisationScreen, UpgradesPayTheScreensPriceOrShowTheShortCashScreenForTwoSeconds) {
    GarageScene s;
    s.prefs().setInt("FirstTimeCash", 1);
    s.prefs().setInt("CurrentCarIDSelected", 1);
    s.prefs().setInt("020CurrentEngineLevel", 2);
    s.prefs().setInt("Cash", 1500);
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    // The level-3 car pays 500 x 3, not x 3 again.
    EXPECT_EQ(s.garage().EngineCustomizationPrice(), 1500);
    // The wallet goes from 1500 to 0 and the level from 2 to 3, in the prefs as well as in the
    // shared current level. The next price is then 500 x 4 = 2000.
    ui.UPgradCustomizaiton(0);
    EXPECT_EQ(screen.Cash(), 0);
    EXPECT_EQ(s.prefs().getInt("020CurrentEngineLevel"), 3);
    EXPECT_EQ(TheManager::currentEngineLevel, 3);
    EXPECT_EQ(ui.CarStats[0].UpgradePrice->text, "2000");

    // One short of 2000. The refusal must leave the level at 3 and open the shop together with the
    // message.
    s.prefs().setInt("Cash", 1999);
    ui.UPgradCustomizaiton(0);
    EXPECT_EQ(s.prefs().getInt("020CurrentEngineLevel"), 3);
    EXPECT_TRUE(screen.Shown("NotEnoughCashScreen"));
    EXPECT_TRUE(screen.Shown("ShopScreen"));
    s.frames(110);  // 1.83 s
    EXPECT_TRUE(screen.Shown("NotEnoughCashScreen"));
    // Now 122 frames, about 2.03 s, have passed. Only the message goes away by itself; the shop
    // stays open for the player.
    s.frames(12);
    EXPECT_FALSE(screen.Shown("NotEnoughCashScreen"));
    EXPECT_TRUE(screen.Shown("ShopScreen"));
}

// The current levels are shared by all cars, so selecting a car has to load that car's own values.
// Otherwise the second car would be priced at the first car's level.
TEST(CustomisationScreen, AChangeOfCarReloadsTheUpgradeLevelsPricedByTheScreen) {
    GarageScene s;
    s.prefs().setInt("020CurrentTransmissionLevel", 4);
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    EXPECT_EQ(s.garage().TranmissionCustomizationPrice(), 400);
    ui.SelectCar(1);
    EXPECT_EQ(TheManager::currentTransmissionLevel, 4);
    // Level 4 gives 400 x 5 = 2000. Going back to the first car gives 400 x 1 again, so the 4 must
    // not stick.
    EXPECT_EQ(ui.CarStats[1].UpgradePrice->text, "2000");
    ui.SelectCar(0);
    EXPECT_EQ(ui.CarStats[1].UpgradePrice->text, "400");
}

TEST(CustomisationScreen, RimsShowOneSetAndOpenSlotsSaveAtOnce) {
    GarageScene s;
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    // Tab 1 is the rim list. Opening it creates the rims to show, which the Instantiated flag
    // records.
    ui.SelectUIScreen(1);
    EXPECT_TRUE(ui.Instantiated);
    EXPECT_EQ(screen.VisibleRims(), 1);
    ui.SelectTyre(2);  // open on every start
    EXPECT_EQ(screen.VisibleRims(), 1);
    // Rim IDs and button indexes differ: button 2 stands for rim "030". The ID is saved per car
    // and the index once for the whole screen.
    EXPECT_EQ(s.prefs().getString("010CurrentRimID"), "030");
    EXPECT_EQ(s.prefs().getInt("CurrentRimIDSelected"), 2);
    EXPECT_TRUE(screen.Shown("RimsScreen/AlreadyBoughtBtn"));
    // Choosing an open slot costs nothing, so the starting 100 is untouched.
    EXPECT_EQ(screen.Cash(), 100);

    // A null caption means that button must be hidden. A locked rim offers either a price or a
    // video count, not both.
    struct Case {
        int rim;
        const char* buy;
        const char* rewarded;
    } cases[] = {{1, "1500", nullptr}, {3, nullptr, "0/2"}, {7, nullptr, "0/5"}};
    for (const Case& c : cases) {
        ui.SelectTyre(c.rim);
        EXPECT_EQ(screen.Shown("RimsScreen/BuyBtn"), c.buy != nullptr) << c.rim;
        EXPECT_EQ(screen.Shown("RimsScreen/RewardedBtn"), c.rewarded != nullptr) << c.rim;
        EXPECT_FALSE(screen.Shown("RimsScreen/AlreadyBoughtBtn"));
        if (c.buy) {
            EXPECT_EQ(screen.Caption("RimsScreen/BuyBtn"), c.buy);
        } else {
            EXPECT_EQ(screen.Caption("RimsScreen/RewardedBtn"), c.rewarded);
        }
    }
    // A locked rim stays a preview.
    EXPECT_EQ(s.prefs().getString("010CurrentRimID"), "030");
}

// The unlock key starts with the button index and names no car, while the fitted rim is saved
// under the car's ID. That is why one purchase serves both cars.
TEST(CustomisationScreen, BuyingARimTakesItsPriceAndUnlocksTheSlotForEveryCar) {
    GarageScene s;
    s.prefs().setInt("FirstTimeCash", 1);
    s.prefs().setInt("Cash", 1600);
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    ui.SelectUIScreen(1);
    ui.SelectTyre(1);
    ui.BuyTyre();
    // 1600 - 1500 leaves 100, which is then too little for the 6000 rim tried next.
    EXPECT_EQ(screen.Cash(), 100);
    EXPECT_EQ(s.prefs().getInt("1CurrentRimIDUnlocked"), 1);
    EXPECT_EQ(s.prefs().getString("010CurrentRimID"), "020");
    EXPECT_TRUE(screen.Shown("RimsScreen/AlreadyBoughtBtn"));
    ui.SelectTyre(4);
    ui.BuyTyre();  // 6000: refused
    EXPECT_TRUE(screen.Logged("NO CASH"));
    EXPECT_EQ(screen.Cash(), 100);
    ui.SelectCar(1);
    ui.SelectUIScreen(1);
    // No purchase is made on the second car: selecting the unlocked slot is enough to save the rim
    // for it.
    ui.SelectTyre(1);
    EXPECT_EQ(s.prefs().getString("020CurrentRimID"), "020");
}

TEST(CustomisationScreen, RewardedRimCountsEachVideoAndUnlocksWithoutANegativeWallet) {
    GarageScene s;
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    ui.SelectUIScreen(1);
    ui.SelectTyre(3);  // "040": two videos, 4,000
    // The flush count is noted first, so the check after the video can tell a new flush from those
    // made during the start.
    const int flushes = s.prefs().flushCount();
    ui.BuyTyreRewarded();
    EXPECT_EQ(s.prefs().getInt("040VideosWatched"), 1);
    EXPECT_GT(s.prefs().flushCount(), flushes);
    EXPECT_EQ(screen.Caption("RimsScreen/RewardedBtn"), "1/2");
    ui.BuyTyreRewarded();
    // The second video completes the count, but the unlock comes after a short delay and must not
    // be visible yet.
    EXPECT_EQ(s.prefs().getInt("3CurrentRimIDUnlocked"), 0);
    s.frames(14);  // 0.23 s
    EXPECT_EQ(s.prefs().getInt("3CurrentRimIDUnlocked"), 1);
    // The rim's price of 4,000 is far above the 100 in the wallet. The cost is capped at what is
    // there, so the result is 0 and not -3900.
    EXPECT_EQ(screen.Cash(), 0);
    EXPECT_EQ(s.prefs().getString("010CurrentRimID"), "040");
    EXPECT_TRUE(screen.Shown("RimsScreen/AlreadyBoughtBtn"));
}

// This paint takes up to 500 from the wallet when its last video is done: 1000 leaves 500, while
// 200 leaves 0 instead of -300.
TEST(CustomisationScreen, RewardedPaintReadsItsCountAndTakesAtMostTheWallet) {
    struct Case {
        int cash;
        int left;
    } cases[] = {{1000, 500}, {200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        GarageScene s;
        s.prefs().setInt("FirstTimeCash", 1);
        s.prefs().setInt("Cash", c.cash);
        Screen screen(s);
        CarCustomizationManager& ui = screen.Open();
        ui.SelectUIScreen(2);
        ui.SelectPaint(4);
        EXPECT_EQ(screen.Caption("PaintScreen/RewardedBtn"), "0/3");
        // The caption has to follow each of the first two videos. The third is watched after the
        // loop because it completes the count.
        for (const char* shown : {"1/3", "2/3"}) {
            ui.BuyPaintRewarded();
            EXPECT_EQ(screen.Caption("PaintScreen/RewardedBtn"), shown);
        }
        ui.BuyPaintRewarded();
        // Paint counts are stored under the printed form of the colour, so changing the paint's
        // colour or that format would start a new count.
        EXPECT_EQ(s.prefs().getInt("RGBA(1.000, 0.000, 0.000, 1.000)VideosWatched"), 3);
        // The unlock and the charge are delayed as for rims, so about 0.23 s are run before
        // checking them.
        s.frames(14);
        EXPECT_EQ(s.prefs().getInt("4CurrentPaintIDUnlocked"), 1);
        EXPECT_EQ(screen.Cash(), c.left);
        // One paint is saved to four separate parts, and a part left out would keep its old
        // colour.
        for (const char* key : {"010CurrentBodyColor", "010CurrentHoodColor", "010CurrentRoofColor",
                                "010CurrentSpoilerColor"}) {
            EXPECT_EQ(s.prefs().getString(key), kRed) << key;
        }
        EXPECT_EQ(s.prefs().getInt("CurrentPaintIDSelected"), 4);
    }
}

TEST(CustomisationScreen, PaintsAreBoughtOnceAndThenSavedFreeOnEveryCar) {
    GarageScene s;
    s.prefs().setInt("FirstTimeCash", 1);
    // 250 lies between the two prices tried, so the 300 paint is refused and the 200 paint can
    // still be bought, leaving 50.
    s.prefs().setInt("Cash", 250);
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    ui.SelectUIScreen(2);
    ui.SelectPaint(2);  // 300
    EXPECT_EQ(screen.Caption("PaintScreen/BuyBtn"), "300");
    ui.BuyPaint();
    EXPECT_TRUE(screen.Logged("NO CASH"));
    EXPECT_EQ(s.prefs().getInt("2CurrentPaintIDUnlocked"), 0);
    ui.SelectPaint(1);  // 200
    ui.BuyPaint();
    EXPECT_EQ(screen.Cash(), 50);
    EXPECT_EQ(s.prefs().getString("010CurrentBodyColor"), "AAAAAAAAAAAAAAAAAAAAgD8=");
    ui.SelectCar(1);
    ui.SelectUIScreen(2);
    // The slot is already unlocked, so selecting it on the second car saves the colour at once and
    // the wallet stays at 50.
    ui.SelectPaint(1);
    EXPECT_EQ(screen.Cash(), 50);
    EXPECT_EQ(s.prefs().getString("020CurrentHoodColor"), "AAAAAAAAAAAAAAAAAAAAgD8=");
    EXPECT_TRUE(screen.Shown("PaintScreen/AlreadyBoughtBtn"));
}

TEST(CustomisationScreen, FreeCashAndTheShopsEventReachTheWallet) {
    GarageScene s;
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    const int flushes = s.prefs().flushCount();
    ui.FreeCashReward();
    // The starting 100 plus a reward of 2000.
    EXPECT_EQ(screen.Cash(), 2100);
    EXPECT_TRUE(screen.Logged("CASH ADDED "));
    EXPECT_GT(s.prefs().flushCount(), flushes);
    EXPECT_EQ(ui.Cashtxt->text, "2100");
    // The event is static, so the shop can pay without knowing the screen. The screen adds the
    // amount to the wallet: 2100 + 500 = 2600.
    CarCustomizationManager::OnAddCashAmount.raise(500);
    EXPECT_EQ(screen.Cash(), 2600);
    EXPECT_EQ(CarCustomizationManager::PlayerCashAmount(), 2600);
    // A hidden screen must stop listening. If it stayed subscribed, the second raise would bring
    // the wallet to 3100.
    s.Find("CustomizationUI").SetActive(false);
    CarCustomizationManager::OnAddCashAmount.raise(500);
    EXPECT_EQ(screen.Cash(), 2600);
}

TEST(CustomisationScreen, ADamagedCarIsRepairedForAVideoEvenWithoutAnAdController) {
    GarageScene s;
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    KelvoDamagePersistence& damage = *s.garage().cars[1]->component<KelvoDamagePersistence>();
    // The damage is set before the car is selected, because the selection is what decides whether
    // the repair button is shown.
    damage.DamageState = true;
    ui.SelectCar(1);
    EXPECT_TRUE(screen.Logged("TrueREPAIER STATUS"));
    EXPECT_TRUE(screen.Shown("RepairDamageBtn"));
    ui.RepairCarRewarded();
    EXPECT_TRUE(screen.Logged("No ad controller; repairing without an ad"));
    // Seven frames are about 0.117 s, just past the first delay: the repair has been requested and
    // the button hidden, but the damage flag is still set.
    s.frames(7);  // 0.1 s
    EXPECT_TRUE(TheManager::refs.kelvo_controller->repairNow);
    EXPECT_FALSE(screen.Shown("RepairDamageBtn"));
    EXPECT_TRUE(damage.DamageState);
    // The flag is cleared in a second step. These 32 frames add about 0.53 s, enough to pass its
    // half second.
    s.frames(32);  // 0.5 s of real time
    EXPECT_FALSE(damage.DamageState);
    ui.SelectCar(0);
    EXPECT_FALSE(screen.Shown("RepairDamageBtn"));
}

// The recording controller only keeps the last action, so the test decides when a video counts as
// finished and can check the state before and after.
TEST(CustomisationScreen, WithAnAdControllerEachRewardWaitsForTheVideosOwnCall) {
    GarageScene s;
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    services_test::CallLog calls;
    auto& ads = s.engine().createObject("Ads").AddComponent<services_test::RecordingAdController>();
    ads.calls = &calls;
    AdController::instance = engine::handleOf(ads);
    KelvoDamagePersistence& damage = *s.garage().cars[0]->component<KelvoDamagePersistence>();
    damage.DamageState = true;
    // Selecting the car again makes the screen notice the damage that was just set.
    ui.SelectCar(0);

    // Nothing is granted until the ad layer calls the action (a video without its reward never
    // does).
    ui.FreeCashReward();
    s.frames(30);
    EXPECT_EQ(screen.Cash(), 100);
    ads.lastAction();
    EXPECT_EQ(screen.Cash(), 2100);

    ui.RepairCarRewarded();
    // Forty frames are about 0.67 s, longer than both repair delays together, so damage that
    // remains shows that the repair has not started without the video.
    s.frames(40);
    EXPECT_TRUE(damage.DamageState);
    ads.lastAction();
    s.frames(40);
    EXPECT_FALSE(damage.DamageState);

    ui.SelectUIScreen(2);
    ui.SelectPaint(4);
    ui.BuyPaintRewarded();
    EXPECT_EQ(s.prefs().getInt("RGBA(1.000, 0.000, 0.000, 1.000)VideosWatched"), 0);
    ads.lastAction();
    EXPECT_EQ(screen.Caption("PaintScreen/RewardedBtn"), "1/3");
    // The log is compared in full and in order, so an extra request would fail too. The repair
    // goes through a different ad call than the cash and the paint.
    EXPECT_EQ(calls, (services_test::CallLog{"ShowAd REWARDED grg_csh_btn with action",
                                             "ShowRewardedAd repair_dmgcar_free",
                                             "ShowAd REWARDED Buy_paint with action"}));

    // An action that arrives after the screen is gone does nothing.
    s.Find("CustomizationUI").SetActive(false);
    s.engine().destroy(s.Find("CustomizationUI"));
    // Lets the destruction finish before the old action is run. The recorder still holds the
    // paint's action, and the count must stay at 1.
    s.frames(1);
    ads.lastAction();
    EXPECT_EQ(s.prefs().getInt("RGBA(1.000, 0.000, 0.000, 1.000)VideosWatched"), 1);
}

// With the switch on, the garage is still active after one frame and the loader follows later.
// With it off, the loader is already active after that first frame.
TEST(CustomisationScreen, TheDriveButtonWaitsForTheInterstitialOnlyWhileItsSwitchIsOn) {
    for (bool interstitial : {true, false}) {
        SCOPED_TRACE(interstitial);
        GarageScene s;
        Screen screen(s);
        CarCustomizationManager& ui = screen.Open();
        ZQRemoteConfig::Intr_driving_btn = interstitial;
        // The name is static, so it is cleared to keep the first pass from satisfying the check in
        // the second.
        SceneLoaderManager::sceneNameToLoad.reset();
        ui.DriveBtn();
        s.frames(1);
        EXPECT_EQ(s.engine().scenes().activeName(), interstitial ? "MainMenuGarage" : "Loader");
        // With the first frame this makes 14, about 0.23 s, which covers the wait for the
        // interstitial.
        s.frames(13);
        EXPECT_EQ(s.engine().scenes().activeName(), "Loader");
        EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, "GamePlayScene");
    }
}

TEST(CustomisationScreen, LeavingTheRimsPutsTheSavedRimAndSizeBack) {
    GarageScene s;
    // An owned car of a returning player: its defaults are not written again.
    s.prefs().setInt("GameStatus", 1);
    s.prefs().setInt("010", 1);
    // The saved size differs from the stock size "040" and the saved rim from the locked one
    // previewed below, so the checks can tell a real restore from leftovers.
    s.prefs().setString("010CurrentTireSizeID", "010");
    s.prefs().setString("010CurrentRimID", "030");
    // The remembered rim button is a locked one, so opening the list saves nothing.
    s.prefs().setInt("CurrentRimIDSelected", 5);
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    ui.SelectUIScreen(1);
    // The list starts from the stock size.
    EXPECT_EQ(TheManager::currentTireSizeID, "040");
    ui.SelectTyre(5);  // a locked preview
    // The teardown itself, as every way out of the list runs it.
    ui.backFromTyreSleection();
    EXPECT_FALSE(ui.Instantiated);
    EXPECT_EQ(TheManager::currentTireSizeID, "010");
    const StockCarProperties& car = *s.garage().scp;
    // Every wheel is checked, since a restore that missed one would leave the preview rim on it.
    // The null assertion comes first because the handle is used right after.
    for (const auto& rim : car.rimsFirst) {
        ASSERT_TRUE(rim);
        EXPECT_EQ(rim->name(), "030");
        EXPECT_NEAR(rim->transform().localScale().y, 1.21f, 1e-5f);
    }
    for (const auto& tire : car.tiresFirst) {
        ASSERT_TRUE(tire);
        // Tyre objects are named after their size, so this prefix shows that the saved "010" is
        // fitted rather than the stock "040".
        EXPECT_EQ(tire->name(), "010_Tire");
    }
}

TEST(CustomisationScreen, TheWheelsAndPaintTabsFlyTheirOwnCameraAndTheOrbitHidesTheScreen) {
    GarageScene s;
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    GarageCameraController& camera = *ui.GarageCamera;
    engine::Camera& garageCamera = *s.garage().mainCamera;
    // The car tab comes last, so the loop also checks that the garage camera is switched back on
    // after the other two tabs.
    for (int tab : {1, 2, 0}) {
        ui.SelectUIScreen(tab);
        EXPECT_EQ(static_cast<int>(camera.mode), tab);
        // Exactly one of the two cameras may be enabled at a time, and the engine's main camera
        // has to be that one.
        EXPECT_EQ(camera.Cam->enabled(), tab != 0) << tab;
        EXPECT_EQ(garageCamera.enabled(), tab == 0) << tab;
        EXPECT_EQ(engine::Camera::main(s.engine()), tab == 0 ? &garageCamera : camera.Cam.get());
    }
    EXPECT_EQ(camera._carCustomizationManager.get(), &ui);
    ui.ToggleUIVisibility(false);
    EXPECT_EQ(ui.UICanvasGroup->alpha, 0.0f);
    // Transparency alone would leave invisible buttons that still catch touches, so the group must
    // also stop blocking raycasts.
    EXPECT_FALSE(ui.UICanvasGroup->blocksRaycasts);
    EXPECT_FALSE(ui.UICanvasGroup->interactable);
    ui.ToggleUIVisibility(true);
    EXPECT_TRUE(ui.UICanvasGroup->blocksRaycasts);
}

// The canvas and the toolkit each take every touch, so a canvas button over an older menu's
// widget would press both.
TEST(CustomisationScreen, ItsButtonsLieOnTheScreenAndClearOfEveryOlderMenuWidget) {
    GarageScene s;
    Screen screen(s);
    screen.Open();
    const engine::ScreenInfo& info = s.engine().screen();
    // The conversions and limits below use 1920 x 1080 as fixed numbers, so another screen size
    // has to end the test here.
    ASSERT_EQ(info.width, 1920);
    ASSERT_EQ(info.height, 1080);
    // A widget's area in screen pixels, from its low to its high corner, with the path kept for
    // the failure message.
    struct Box {
        std::string path;
        float x0, y0, x1, y1;
    };
    std::vector<Box> widgets;
    for (const auto& collider :
         s.Find("GarageUI").componentsInChildren<engine::UiWidgetCollider>(true)) {
        if (!engine::shownWidgetAlpha(collider->gameObject())) {
            continue;  // the showroom's drag area: an invisible touch area over everything
        }
        const engine::Bounds b = collider->bounds();
        // Widget bounds are in the toolkit's world space. Both corners are converted to pixels so
        // they can be compared with the canvas rectangles.
        const engine::Vector2 lo = engine::toolkitWorldToScreen({b.min().x, b.min().y}, 1920, 1080);
        const engine::Vector2 hi = engine::toolkitWorldToScreen({b.max().x, b.max().y}, 1920, 1080);
        widgets.push_back({collider->gameObject().path(), lo.x, lo.y, hi.x, hi.y});
    }
    // Without enough widgets the overlap loop would pass with nothing to compare, so a nearly
    // empty list is a failure.
    ASSERT_GT(widgets.size(), 50u);
    int buttons = 0;
    for (const char* root : {"CustomizationUI", "UpgradeRecordUI"}) {
        for (const auto& button : s.Find(root).componentsInChildren<engine::Button>(true)) {
            ++buttons;
            const engine::Rect r =
                button->gameObject().component<engine::RectTransform>()->screenRect();
            const std::string path = button->gameObject().path();
            EXPECT_GE(r.x, 0.0f) << path;
            EXPECT_GE(r.y, 0.0f) << path;
            EXPECT_LE(r.x + r.width, 1920.0f) << path;
            EXPECT_LE(r.y + r.height, 1080.0f) << path;
            for (const Box& w : widgets) {
                // Two rectangles are apart if one lies wholly to the left, right, above or below
                // the other. Touching edges are allowed: a button ending at x = 300 may stand
                // beside a widget starting at 300.
                const bool apart =
                    r.x + r.width <= w.x0 || w.x1 <= r.x || r.y + r.height <= w.y0 || w.y1 <= r.y;
                EXPECT_TRUE(apart) << path << " overlaps " << w.path;
            }
        }
    }
    // Guards the loops above in the same way: too few buttons would mean that the layout was
    // hardly checked.
    EXPECT_GT(buttons, 40);
}

// The exit button works in two steps: from the paint tab it only goes back to the cars, and
// pressed again there it opens the exit screen.
TEST(CustomisationScreen, ExitReturnsToTheCarsFirst) {
    GarageScene s;
    Screen screen(s);
    CarCustomizationManager& ui = screen.Open();
    ui.SelectUIScreen(2);
    ui.ExitBtn();
    EXPECT_EQ(ui.UIScreenSelected, customization::CurrentUIScreen::CarSelection);
    EXPECT_FALSE(screen.Shown("ExitScreen"));
    ui.ExitBtn();
    EXPECT_TRUE(screen.Shown("ExitScreen"));
}

}  // namespace
