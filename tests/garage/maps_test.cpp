// The garage's map menu on the shipped maps "010", "020", "030" (priced 0, 1000 and 2000): the
// carousel built on the first opening, its arrows, the unlock through the shared confirmation,
// the hand-over of a drive to the loading scene and the way back to the cars.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "customise_helpers.h"
#include "engine/core/scenes.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/tweener.h"
#include "garage/garage_ui.h"
#include "garage/maps/map_keeper.h"
#include "state/scene/scene_loader_manager.h"

namespace {

using garage_test::Click;
using garage_test::GarageScene;
using garage_test::Shown;
using garage_test::Text;

constexpr int kFramesPerQuarterSecond = 15;

// A part of card `index` of the carousel ("Locked/UnlockButton"), as the script path
// "GarageUI/Maps/Carousel/MapCard[index]/..." names it.
engine::GameObject& CardPart(GarageScene& s, int index, std::string_view part) {
    engine::GameObject& card = *s.garage().mapParents.at(static_cast<std::size_t>(index));
    engine::Transform* found = card.transform().findChild(part);
    if (found == nullptr) {
        throw std::runtime_error("no card part " + std::string(part));
    }
    return found->gameObject();
}
std::string CardText(GarageScene& s, int index, std::string_view part) {
    return CardPart(s, index, part).component<engine::UiLabel>()->text;
}
bool CardShown(GarageScene& s, int index, std::string_view part) {
    return CardPart(s, index, part).activeInHierarchy();
}
void CardClick(GarageScene& s, int index, std::string_view part) {
    CardPart(s, index, part).component<engine::UiButton>()->OnClick();
}

// The shipped garage on a returning player's save (its first-start cash already granted) with
// `cash` in the wallet, in the car list.
void OpenGarage(GarageScene& s, int cash) {
    s.prefs().setInt("Cash", cash);
    s.prefs().setInt("FirstTimeCash", 1);
    s.Open();
    s.frames(2);
    Click(s, "GarageUI/FirstMenu/CarsButton");
}

// The scene's map button, then the routine's wait and one frame for the centring.
void OpenMaps(GarageScene& s) {
    Click(s, "GarageUI/CarsMenu/MapsButton");
    s.frames(kFramesPerQuarterSecond + 2);
}

bool Interactable(const engine::Handle<engine::UiButton>& button) {
    return button && button->isEnabled();
}

engine::GameObject* Centred(MainGarageManager& g) {
    return g.mapScroll->gameObject().component<engine::UiCenterOnChild>()->centeredObject();
}

TEST(MapMenu, OpensAfterAQuarterSecondCentredOnTheLastMap) {
    GarageScene s(garage_test::Shipped());
    s.prefs().setString("LastMap", "030");
    OpenGarage(s, 0);
    MainGarageManager& g = s.garage();
    Click(s, "GarageUI/CarsMenu/MapsButton");
    EXPECT_EQ(g.currentMenu, "Maps");
    EXPECT_FALSE(g.rightArrowCars->enabled());
    EXPECT_FALSE(g.leftArrowCars->enabled());
    s.frames(kFramesPerQuarterSecond - 2);
    EXPECT_TRUE(g.mapParents.empty());
    EXPECT_FALSE(Shown(s, "GarageUI/Maps"));

    s.frames(3);
    ASSERT_EQ(g.mapParents.size(), 3u);
    EXPECT_FALSE(g.mapMenuPivot) << "the marker goes once the cards exist";
    EXPECT_EQ(g.currentMapArrayNo, 2);
    EXPECT_FLOAT_EQ(g.mapScroll->momentumAmount, 0.0f);
    EXPECT_TRUE(Shown(s, "GarageUI/Maps"));
    EXPECT_FALSE(Shown(s, "GarageUI/CarsMenu"));
    EXPECT_FALSE(g.carPosition->gameObject().activeSelf());
    EXPECT_FALSE(g.mainCamera->enabled());

    struct Card {
        const char* id;
        const char* title;
        const char* cost;
        bool unlocked;
    };
    const Card cards[] = {{"010", "CITY", "0", true},
                          {"020", "OFFROAD", "1,000", false},
                          {"030", "AIRPORT", "2,000", false}};
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        const MapKeeper& card = *g.mapKeepers[static_cast<std::size_t>(a)];
        EXPECT_EQ(card.gameObject().name(), "MapCard");
        EXPECT_EQ(card.mapID, cards[a].id);
        EXPECT_EQ(card.mapSceneName, "GamePlayScene");
        EXPECT_EQ(CardText(s, a, "Title"), cards[a].title);
        EXPECT_EQ(CardText(s, a, "Locked/CostLabel"), cards[a].cost);
        EXPECT_EQ(card.unlocked, cards[a].unlocked) << "010 is open with no key stored";
        EXPECT_EQ(CardShown(s, a, "Unlocked"), cards[a].unlocked);
        EXPECT_EQ(CardShown(s, a, "Locked"), !cards[a].unlocked);
        EXPECT_TRUE(card.mapTexture->mainTexture);
        EXPECT_NEAR(card.transform().localPosition().x * (1.0f / 540.0f), 1.35f * a, 1e-4f);
    }

    // The centring follows one frame later and slides the carousel under the centred card; the
    // glide comes back after 0.1 s of real time, also with the game stopped.
    EXPECT_EQ(Centred(g), g.mapParents[2].get());
    EXPECT_NEAR(g.mapParents[2]->transform().position().x, 0.0f, 1e-4f);
    s.engine().time().setTimeScale(0.0f);
    s.frames(7);
    EXPECT_FLOAT_EQ(g.mapScroll->momentumAmount, 6.0f);
    EXPECT_EQ(s.Errors(), 0u);
}

TEST(MapMenu, WithoutALastMapOpensOnTheFirstCardAndLeavesTheArrowsAlone) {
    GarageScene s(garage_test::Shipped());
    OpenGarage(s, 0);
    MainGarageManager& g = s.garage();
    // Two presses in one frame build one carousel.
    Click(s, "GarageUI/CarsMenu/MapsButton");
    OpenMaps(s);
    EXPECT_EQ(s.Find("GarageUI/Maps/Carousel").childCount(), 3);
    EXPECT_EQ(g.currentMapArrayNo, 0);
    EXPECT_EQ(Centred(g), nullptr);
    EXPECT_TRUE(Interactable(g.leftMapArrow)) << "the scene's state until the first press";
    EXPECT_TRUE(Interactable(g.rightMapArrow));
}

TEST(MapMenu, ArrowsStepWithinTheCardsAndGreyAtTheEnds) {
    GarageScene s(garage_test::Shipped());
    OpenGarage(s, 0);
    MainGarageManager& g = s.garage();
    OpenMaps(s);
    struct Step {
        const char* arrow;
        int index;
        bool left;
        bool right;
    };
    const Step steps[] = {{"RightArrow", 1, true, true},  {"RightArrow", 2, true, false},
                          {"RightArrow", 2, true, false}, {"LeftArrow", 1, true, true},
                          {"LeftArrow", 0, false, true},  {"LeftArrow", 0, false, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.arrow << " to " << step.index);
        Click(s, std::string("GarageUI/Maps/") + step.arrow);
        EXPECT_EQ(g.currentMapArrayNo, step.index);
        EXPECT_EQ(Centred(g), g.mapParents[static_cast<std::size_t>(step.index)].get());
        EXPECT_NEAR(g.mapParents[static_cast<std::size_t>(step.index)]->transform().position().x,
                    0.0f, 1e-4f);
        EXPECT_EQ(Interactable(g.leftMapArrow), step.left);
        EXPECT_EQ(Interactable(g.rightMapArrow), step.right);
    }
    // The operations keep to the cards also when called past a greyed arrow.
    g.ClickedMapArrowLeft();
    EXPECT_EQ(g.currentMapArrayNo, 0);
    g.currentMapArrayNo = 2;
    g.ClickedMapArrowRight();
    EXPECT_EQ(g.currentMapArrayNo, 2);
}

// What the unlock button of the centred second card does with the wallet, and that no other
// card's button does anything.
TEST(MapMenu, UnlocksTheCentredCardAtItsPriceAndNotBelow) {
    struct Case {
        int cash;
        bool unlocks;
    };
    for (const Case c : {Case{999, false}, Case{1000, true}, Case{2500, true}}) {
        SCOPED_TRACE(c.cash);
        GarageScene s(garage_test::Shipped());
        OpenGarage(s, c.cash);
        MainGarageManager& g = s.garage();
        OpenMaps(s);
        Click(s, "GarageUI/Maps/RightArrow");

        // Not the centred card: nothing opens.
        CardClick(s, 2, "Locked/UnlockButton");
        EXPECT_FALSE(Shown(s, "GarageUI/Confirmation"));
        EXPECT_FALSE(TheManager::refs.marketParent);

        CardClick(s, 1, "Locked/UnlockButton");
        EXPECT_EQ(g.currentPrice, 1000);
        if (!c.unlocks) {
            ASSERT_TRUE(TheManager::refs.marketParent);
            EXPECT_TRUE(TheManager::refs.marketParent->activeSelf());
            EXPECT_TRUE(Shown(s, "MarketParent/Background")) << "the backdrop of the maps";
            EXPECT_FALSE(Shown(s, "GarageUI/Confirmation"));
            EXPECT_EQ(s.prefs().getInt("Cash"), c.cash);
            EXPECT_FALSE(s.prefs().hasKey("Map020"));
            continue;
        }
        EXPECT_TRUE(Shown(s, "GarageUI/Confirmation"));
        EXPECT_EQ(Text(s, "GarageUI/Confirmation/CashPrice/PriceLabel"), "1,000");
        EXPECT_EQ(Text(s, "GarageUI/Confirmation/BankLabel"), garage_ui::N0(c.cash));
        EXPECT_FALSE(s.prefs().hasKey("Map020")) << "nothing before the yes";

        Click(s, "GarageUI/Confirmation/YesButton");
        EXPECT_EQ(s.prefs().getInt("Cash"), c.cash - 1000);
        EXPECT_EQ(s.prefs().getInt("Map020"), 1);
        EXPECT_FALSE(s.prefs().hasKey("Map010"));
        EXPECT_FALSE(s.prefs().hasKey("Map030"));
        EXPECT_FALSE(Shown(s, "GarageUI/Confirmation"));
        EXPECT_TRUE(g.mapKeepers[1]->unlocked);
        EXPECT_TRUE(CardShown(s, 1, "Unlocked"));
        EXPECT_FALSE(CardShown(s, 1, "Locked"));
        EXPECT_EQ(Text(s, "GarageUI/TopBar/CashLabel"), garage_ui::N0(c.cash - 1000));
        // The celebration plays every one of its tweens.
        EXPECT_TRUE(Shown(s, "GarageUI/Maps/MapUnlocked"));
        EXPECT_TRUE(g.mapUnlockedParent->component<engine::TweenAlpha>()->enabled());
        EXPECT_TRUE(g.mapUnlockedPivot->component<engine::TweenScale>()->enabled());
        EXPECT_TRUE(g.mapUnlockedBackground->component<engine::TweenColor>()->enabled());
        EXPECT_TRUE(g.mapUnlockedVortex->component<engine::TweenAlpha>()->enabled());
        EXPECT_TRUE(g.mapUnlockedVortex->component<engine::TweenScale>()->enabled());
        EXPECT_TRUE(g.mapUnlockedVortex->component<engine::TweenRotation>()->enabled());
        EXPECT_TRUE(Interactable(g.nextMapButton));

        // An open map is never sold again, nor through a stray yes.
        CardClick(s, 1, "Locked/UnlockButton");
        g.UnlockMap();
        EXPECT_FALSE(Shown(s, "GarageUI/Confirmation"));
        g.ConfirmYes();
        EXPECT_EQ(s.prefs().getInt("Cash"), c.cash - 1000);
        EXPECT_EQ(s.Errors(), 0u);
    }
}

TEST(MapMenu, TheFirstCardIsNeverSold) {
    GarageScene s(garage_test::Shipped());
    s.prefs().setInt("Map010", 0);
    OpenGarage(s, 5000);
    MainGarageManager& g = s.garage();
    OpenMaps(s);
    EXPECT_TRUE(g.mapKeepers[0]->unlocked) << "010 is open whatever is stored";
    // Its locked face, were a scene to show it, asks nothing.
    g.mapKeepers[0]->lockedParent->SetActive(true);
    CardClick(s, 0, "Locked/UnlockButton");
    g.UnlockMap();
    EXPECT_FALSE(Shown(s, "GarageUI/Confirmation"));
    EXPECT_FALSE(TheManager::refs.marketParent);
    g.currentMenu = "Maps";
    g.ConfirmYes();
    EXPECT_EQ(s.prefs().getInt("Cash"), 5000);
    EXPECT_EQ(s.prefs().getInt("Map010"), 0);
}

TEST(MapMenu, ADriveOnTheCentredMapGoesThroughTheLoaderAfterTheFade) {
    GarageScene s(garage_test::Shipped());
    s.prefs().setInt("Map020", 1);
    OpenGarage(s, 0);
    MainGarageManager& g = s.garage();
    OpenMaps(s);
    Click(s, "GarageUI/Maps/RightArrow");
    const std::string scene = g.mapKeepers[1]->mapSceneName;
    CardClick(s, 1, "Unlocked/SelectButton");
    EXPECT_EQ(s.prefs().getString("LastMap"), "020");
    EXPECT_EQ(TheManager::currentMapID, "020");
    EXPECT_TRUE(Shown(s, "GarageUI/NextFade"));
    // Game time: nothing moves while the game is stopped.
    s.engine().time().setTimeScale(0.0f);
    s.frames(30);
    s.engine().time().setTimeScale(1.0f);
    s.frames(17);  // 0.283 s
    EXPECT_EQ(s.engine().scenes().activeName(), "MainMenuGarage");
    EXPECT_FALSE(SceneLoaderManager::sceneNameToLoad.has_value());
    s.frames(2);
    EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, scene);
    EXPECT_EQ(s.engine().scenes().activeName(), "Loader");
}

TEST(MapMenu, QuickDriveSkipsTheCarousel) {
    GarageScene s(garage_test::Shipped());
    OpenGarage(s, 0);
    Click(s, "GarageUI/CarsMenu/QuickDriveButton");
    s.frames(1);
    EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, "GamePlayScene");
    EXPECT_EQ(s.engine().scenes().activeName(), "Loader");
    EXPECT_FALSE(s.prefs().hasKey("LastMap"));
}

// A card's distance is in the chosen unit, with its unit label saying so.
TEST(MapMenu, CardsShowTheirScoresInTheChosenUnit) {
    struct Case {
        bool miles;
        const char* drift;
        const char* unit;
    };
    for (const Case c : {Case{true, "1,553", "MI"}, Case{false, "2,500", "KM"}}) {
        SCOPED_TRACE(c.unit);
        GarageScene s(garage_test::Shipped());
        s.prefs().setInt("Map020", 1);
        s.prefs().setInt("Map020BestScore", 12345);
        s.prefs().setFloat("Map020TotalDrift", 2500.0f);
        OpenGarage(s, 0);
        if (c.miles) {
            s.garage().UseMile();
        }
        OpenMaps(s);
        EXPECT_EQ(CardText(s, 1, "Unlocked/BestScoreLabel"), "12,345");
        EXPECT_EQ(CardText(s, 1, "Unlocked/TotalDriftLabel"), c.drift);
        EXPECT_EQ(CardText(s, 1, "Unlocked/UnitLabel"), c.unit);
        EXPECT_EQ(CardText(s, 0, "Unlocked/TotalDriftLabel"), "0");
        // A later switch relabels every card's unit.
        if (c.miles) {
            s.garage().UseKM();
        } else {
            s.garage().UseMile();
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(CardText(s, a, "Unlocked/UnitLabel"), c.miles ? "KM" : "MI");
        }
    }
}

// The way back brings the car list back working: opening the maps disabled the car arrows'
// components, which the arrows' own checks do not touch.
TEST(MapMenu, BackToTheCarsAfterTheFadeWithWorkingCarArrows) {
    GarageScene s(garage_test::Shipped());
    OpenGarage(s, 0);
    MainGarageManager& g = s.garage();
    OpenMaps(s);
    Click(s, "GarageUI/Maps/RightArrow");
    Click(s, "GarageUI/Maps/BackButton");
    EXPECT_EQ(g.currentMenu, "Garage");
    EXPECT_FALSE(Interactable(g.leftMapArrow));
    EXPECT_FALSE(Interactable(g.rightMapArrow));
    s.frames(19);  // 0.317 s
    EXPECT_TRUE(Shown(s, "GarageUI/Maps"));

    s.frames(3);
    EXPECT_FALSE(Shown(s, "GarageUI/Maps"));
    EXPECT_TRUE(Shown(s, "GarageUI/CarsMenu"));
    EXPECT_TRUE(g.carPosition->gameObject().activeSelf());
    EXPECT_TRUE(g.mainCamera->enabled());
    EXPECT_TRUE(Interactable(g.leftMapArrow));
    EXPECT_TRUE(Interactable(g.rightMapArrow));
    EXPECT_TRUE(g.rightArrowCars->enabled());
    EXPECT_TRUE(g.leftArrowCars->enabled());
    const int car = g.currentCarNumber;
    Click(s, "GarageUI/CarsMenu/RightArrowCars");
    EXPECT_EQ(g.currentCarNumber, car + 1);

    // A second opening in the same visit shows the same cards.
    const engine::GameObject* first = g.mapParents[0].get();
    OpenMaps(s);
    ASSERT_EQ(g.mapParents.size(), 3u);
    EXPECT_EQ(g.mapParents[0].get(), first);
    EXPECT_EQ(s.Find("GarageUI/Maps/Carousel").childCount(), 3);
    EXPECT_EQ(g.currentMapArrayNo, 1);
    EXPECT_EQ(s.Errors(), 0u);
}

}  // namespace
