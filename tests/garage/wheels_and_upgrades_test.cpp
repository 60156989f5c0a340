// The rim menu with its seven sizes, the stance screen and the six upgrades, on the two-car
// fixture ("010" level 1, stock size "040"; "020" level 3, stock size "050").
#include <gtest/gtest.h>

#include <string>

#include "customise_helpers.h"
#include "engine/core/transform.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/wheel_collider_component.h"
#include "garage/customisation/tuning_stance_setter.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/car/part_properties.h"
#include "state/car/stock_car_properties.h"

namespace {

using garage_test::Click;
using garage_test::GarageScene;
using garage_test::OpenOn;
using garage_test::Shown;
using garage_test::Text;

// Levels count up while the IDs count down: level 0 is "070", level 2 is "050" and level 6 is
// "010", so a higher level is a larger rim with a smaller ID. Both lookups must agree on the
// table, since the menu works with levels and the preferences store IDs.
TEST(RimSize, LevelsAndFallbacks) {
    const std::pair<int, const char*> levels[] = {{0, "070"}, {1, "060"}, {2, "050"}, {3, "040"},
                                                  {4, "030"}, {5, "020"}, {6, "010"}};
    for (const auto& [level, id] : levels) {
        EXPECT_EQ(MainGarageManager::getTireSizeID(level), id);
        EXPECT_EQ(MainGarageManager::getRimSizeLevel(id), level);
    }
    // -1 and 7 sit just outside the valid range 0 to 6. They give "040", the ID of level 3, rather
    // than being clamped to the nearest end.
    for (const int outside : {-1, 7, 100}) {
        EXPECT_EQ(MainGarageManager::getTireSizeID(outside), "040") << outside;
    }
    // "40" fails without its leading zero, so IDs are matched as text and not as numbers. The
    // fallbacks agree with each other: an unknown ID reads as level 3, the size with scale 1.0.
    for (const char* unknown : {"", "080", "40"}) {
        EXPECT_EQ(MainGarageManager::getRimSizeLevel(unknown), 3) << unknown;
        EXPECT_FLOAT_EQ(TheManager::CurrentRimSize(unknown), 1.0f) << unknown;
    }
}

// Needs the first menu on screen, as OpenOn leaves it. The second click depends on the first,
// because the rims button belongs to the Visual screen.
void OpenRims(GarageScene& s) {
    Click(s, "GarageUI/FirstMenu/CustomizeButton");
    Click(s, "GarageUI/Visual/VisualButtons/RimsButton");
}

// Only the rim at `index` shows on the four wheels.
void ExpectOnlyRimShown(MainGarageManager& g, int index) {
    // An index of -1 equals no k, so the same helper also checks that no rim shows. The cast to
    // int matters here: compared as unsigned, -1 would turn into a huge index.
    for (const auto* wheel :
         {&g.showingRimsFL, &g.showingRimsFR, &g.showingRimsRL, &g.showingRimsRR}) {
        for (std::size_t k = 0; k < wheel->size(); ++k) {
            EXPECT_EQ((*wheel)[k]->activeSelf(), static_cast<int>(k) == index) << k;
        }
    }
}

// Car "020" has the stock size "050", which is level 2, and its saved rim "010" is entry 0 of the
// eight. The test goes from there to the largest size and the next rim, then follows the purchase
// into the preferences, the manager's static fields and the car itself.
TEST(RimMenu, StartsAtTheStockSizeGrowsToTheLargestAndInstallsTheShownRim) {
    GarageScene s;
    OpenOn(s, "020", 100000);
    s.prefs().setString("020CurrentRimID", "010");
    // The rim was saved after the garage had opened, so the values are read again before the menu
    // takes its starting rim from them.
    TheManager::GetCurrentCarValues(false);
    MainGarageManager& g = s.garage();
    OpenRims(s);
    ASSERT_EQ(g.showingRims.size(), 8u);
    EXPECT_EQ(g.currentArrayNumber, 0);
    EXPECT_EQ(g.currentRimSizeLevel, 2);
    // The bar moves 0.166666 per level: 2 × 0.166666 = 0.333332 here, and 6 × 0.166666 = 0.999996
    // at the largest size, just short of 1.
    EXPECT_FLOAT_EQ(g.rimSizeBar->value(), 0.333332f);
    EXPECT_TRUE(g.largerRimButton->isEnabled());
    EXPECT_TRUE(g.smallerRimButton->isEnabled());
    // Size changes y and z and leaves x at 1. Level 2 scales by 0.9, level 3 by 1.0 and level 6 by
    // 1.21.
    for (const auto& rim : g.showingRimsRR) {
        EXPECT_EQ(rim->transform().localScale(), (engine::Vector3{1, 0.9f, 0.9f}));
    }
    // tiresFL and tireIDs run in parallel, so the tyre whose ID equals the selected size is the
    // one left active.
    for (std::size_t k = 0; k < g.tires.size(); ++k) {
        EXPECT_EQ(g.tiresFL[k]->activeSelf(), g.tireIDs[k] == "050") << g.tireIDs[k];
    }
    EXPECT_EQ(g.currentCustomizationPrice, 0);
    EXPECT_FALSE(g.selectorUpArrow->isEnabled());
    // The car's own rim is hidden while the menu's preview rims stand on the wheels.
    EXPECT_FALSE(s.garage().scp->rimsFirst[0]->activeSelf());

    // Four clicks take level 2 to level 6, the top of the range, where the larger button must
    // switch itself off.
    for (int k = 0; k < 4; ++k) {
        Click(s, "GarageUI/Visual/RimSize/LargerButton");
    }
    EXPECT_EQ(g.currentRimSizeLevel, 6);
    EXPECT_EQ(g.selectedTireSizeID, "010");
    EXPECT_EQ(g.showingRimsFL[3]->transform().localScale(), (engine::Vector3{1, 1.21f, 1.21f}));
    EXPECT_FALSE(g.largerRimButton->isEnabled());
    EXPECT_FLOAT_EQ(g.rimSizeBar->value(), 0.999996f);

    Click(s, "GarageUI/Visual/Selector/NextButton");
    ExpectOnlyRimShown(g, 1);
    EXPECT_EQ(g.currentCustomizationPrice, 1500);
    EXPECT_EQ(Text(s, "GarageUI/Visual/CostLabel"), "1,500");
    Click(s, "GarageUI/Visual/InstallButton");
    Click(s, "GarageUI/Confirmation/YesButton");
    // "020" is used twice here: as the key's prefix it is the car, as the value it is the rim at
    // index 1. One install stores the rim and the size together.
    EXPECT_EQ(s.prefs().getString("020CurrentRimID"), "020");
    EXPECT_EQ(s.prefs().getString("020CurrentTireSizeID"), "010");
    EXPECT_EQ(TheManager::currentTireSizeID, "010");
    // 100000 - 1500 = 98500: the rim's price alone is taken, and the four steps in size add
    // nothing to it.
    EXPECT_EQ(s.prefs().getInt("Cash"), 98500);
    ASSERT_TRUE(g.CurrentRimPartProprty);
    EXPECT_EQ(g.CurrentRimPartProprty->partNo, "020");
    // The preview objects are checked after a frame has passed. A reference to a destroyed object
    // then tests false, and a list that was emptied would pass as well.
    s.frames(1);
    for (const auto& rim : g.showingRimsFL) {
        EXPECT_FALSE(rim);
    }
    for (const auto& tire : g.tiresRR) {
        EXPECT_FALSE(tire);
    }
    const StockCarProperties& props = *g.scp;
    // The car's own parts now carry the purchase: the rim is named by its ID, the tyre by its size
    // ID plus "_Tire", and the scale is that of level 6.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(props.rimsFirst[k]->transform().localScale(), (engine::Vector3{1, 1.21f, 1.21f}));
        EXPECT_EQ(props.rimsFirst[k]->name(), "020");
        EXPECT_EQ(props.tiresFirst[k]->name(), "010_Tire");
    }
    EXPECT_EQ(s.Errors(), 0u);
}

// The menu shows the stock size; leaving without an install puts the saved size back.
TEST(RimMenu, BackingOutRestoresTheSavedRimAndSize) {
    GarageScene s;
    OpenOn(s, "020", 0);
    // The saved values differ from the stock ones on purpose: rim "040" is entry 3, and size "030"
    // is level 4 against the stock "050". A restore to stock would therefore not pass for a
    // restore to the saved state.
    s.prefs().setString("020CurrentRimID", "040");
    s.prefs().setString("020CurrentTireSizeID", "030");
    TheManager::GetCurrentCarValues(false);
    MainGarageManager& g = s.garage();
    OpenRims(s);
    // Opening the menu overwrites the shared current size with the stock one, so backing out has
    // to undo that as well as the browsing.
    EXPECT_EQ(TheManager::currentTireSizeID, "050");
    EXPECT_EQ(g.currentArrayNumber, 3);
    Click(s, "GarageUI/Visual/Selector/NextButton");
    Click(s, "GarageUI/BackButton");
    s.frames(1);
    EXPECT_EQ(TheManager::currentTireSizeID, "030");
    const StockCarProperties& props = *g.scp;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(props.rimsFirst[k]->name(), "040");
        // 1.09 is the scale of size "030", so the rims went back to the saved size and not to the
        // 0.9 of the stock one.
        EXPECT_FLOAT_EQ(props.rimsFirst[k]->transform().localScale().y, 1.09f);
        EXPECT_EQ(props.tiresFirst[k]->name(), "030_Tire");
    }
    EXPECT_EQ(s.prefs().getInt("Cash"), 0);
}

// A saved rim the list lacks starts the browse at the first rim, whose price is shown.
TEST(RimMenu, AnUnknownSavedRimStartsAtTheFirstRim) {
    GarageScene s;
    OpenOn(s, "010", 0);
    MainGarageManager& g = s.garage();
    // The unknown rim is set directly on the manager after the garage has opened. The index 12
    // lies past the last of the eight rims, so opening the menu has to replace it and not merely
    // keep it.
    TheManager::currentRimID = "999";
    g.currentArrayNumber = 12;
    OpenRims(s);
    EXPECT_EQ(g.currentArrayNumber, 0);
    EXPECT_EQ(g.currentCustomizationPrice, 0);
    // The index is 0, yet no rim is active: none matches the saved ID, and the first one does not
    // show just because the browse starts there.
    ExpectOnlyRimShown(g, -1);
    // Seven steps from entry 0 end at entry 7, the last of the eight, where the down arrow
    // switches off.
    for (int k = 0; k < 7; ++k) {
        Click(s, "GarageUI/Visual/Selector/NextButton");
    }
    EXPECT_EQ(g.currentArrayNumber, 7);
    EXPECT_FALSE(g.selectorDownArrow->isEnabled());
    ExpectOnlyRimShown(g, 7);
    EXPECT_EQ(g.currentCustomizationPrice, 8000);
    EXPECT_EQ(s.Errors(), 0u);
}

// Looks the wheel up through the manager's shared references on each call, so a car must be open
// when it is used.
Kelvo_WheelCollider& FrontLeft() {
    return *TheManager::refs.kelvo_controller->FrontLeftWheelCollider;
}

// The distance is read from the physics component on the wheel's own object, so the tests see what
// reached the physics and not just a slider value. The wheel must have that component.
float Suspension(Kelvo_WheelCollider& wheel) {
    return wheel.gameObject()
        .component<engine::physics::WheelColliderComponent>()
        ->suspensionDistance;
}

TEST(Stance, SlidersFollowTheWheelsAndApplyEveryFrame) {
    GarageScene s;
    OpenOn(s, "020", 100000);
    // Replaces the fixture's level 3, because the price follows the car level: 4,800 at level 2
    // here and 1,200 at level 1 further down.
    TheManager::currentCarLevel = 2;
    MainGarageManager& g = s.garage();
    Click(s, "GarageUI/FirstMenu/CustomizeButton");
    Click(s, "GarageUI/Visual/VisualButtons/StanceButton");
    EXPECT_EQ(Text(s, "GarageUI/Visual/CostLabel"), "4,800");
    TuningStanceSetter& stance = *g.tuningStanceSetter;
    EXPECT_FLOAT_EQ(FrontLeft().camber, 7.5f);
    EXPECT_FLOAT_EQ(stance.camberSlider->value(), 0.5f);
    // The slider is a position from 0 to 1, not a distance. Both values in this test fit 0.02 +
    // 0.2 × position: 0.4 gives 0.1 and 1.0 gives 0.22.
    EXPECT_FLOAT_EQ(stance.heightSlider->value(), 0.4f);
    EXPECT_FLOAT_EQ(TheManager::refs.kelvo_controller->steerInput, 0.0f);

    stance.heightSlider->setValue(1.0f);
    // Setting the slider does not have to move the wheels at once; the open screen applies it
    // during the frame.
    s.frames(1);
    Kelvo_CarControllerV3& car = *TheManager::refs.kelvo_controller;
    for (Kelvo_WheelCollider* wheel : {&*car.FrontLeftWheelCollider, &*car.FrontRightWheelCollider,
                                       &*car.RearLeftWheelCollider, &*car.RearRightWheelCollider}) {
        EXPECT_NEAR(Suspension(*wheel), 0.22f, 1e-6f);
    }
    // Left wheels have a negative x, so the stock offset is negated. Camber pushes the wheel
    // further out by 7.5 / 400 = 0.01875.
    EXPECT_NEAR(FrontLeft().transform().localPosition().x,
                -(g.scp->stockFrontPositionX + 7.5f / 400.0f), 1e-6f);

    Click(s, "GarageUI/BackButton");
    // Checked before another frame runs: going back itself restores the saved height. It also
    // returns the steering from 0 to -0.5.
    EXPECT_NEAR(Suspension(FrontLeft()), 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(FrontLeft().camber, 7.5f);
    EXPECT_FLOAT_EQ(car.steerInput, -0.5f);
    s.frames(1);
    // The screen is closed: its sliders no longer reach the car.
    EXPECT_NEAR(Suspension(FrontLeft()), 0.1f, 1e-6f);
    EXPECT_EQ(s.prefs().getInt("Cash"), 100000);

    TheManager::currentCarLevel = 1;
    Click(s, "GarageUI/Visual/VisualButtons/StanceButton");
    EXPECT_EQ(Text(s, "GarageUI/Visual/CostLabel"), "1,200");
    // Install stays hidden until a slider is pressed. The OnPress message below stands for that
    // touch and leaves the slider's value alone.
    EXPECT_FALSE(Shown(s, "GarageUI/Visual/InstallButton"));
    s.Find("GarageUI/Visual/Stance/HeightSlider").SendMessage("OnPress", true);
    // The untouched sliders give back the car's stance, which the install writes again.
    s.prefs().deleteKey("020CurrentCamberValue");
    s.prefs().deleteKey("020CurrentSuspensionHeightValue");
    Click(s, "GarageUI/Visual/InstallButton");
    Click(s, "GarageUI/Confirmation/YesButton");
    // Both keys were deleted just before the install, so finding 7.5 and 0.1 again proves that the
    // install wrote them.
    EXPECT_NEAR(s.prefs().getFloat("020CurrentCamberValue"), 7.5f, 1e-6f);
    EXPECT_NEAR(s.prefs().getFloat("020CurrentSuspensionHeightValue"), 0.1f, 1e-6f);
    EXPECT_EQ(s.prefs().getInt("Cash"), 98800);
    EXPECT_EQ(s.Errors(), 0u);
}

TEST(Upgrades, PricesFollowLevelAndCarLevelAndStopAtTheMax) {
    GarageScene s;
    OpenOn(s, "020", 4500);
    // Saved after the garage opened, and still picked up when the upgrade menu opens below.
    s.prefs().setInt("020CurrentEngineLevel", 2);
    MainGarageManager& g = s.garage();
    Click(s, "GarageUI/FirstMenu/UpgradeButton");
    EXPECT_EQ(g.currentMenu, "Upgrade");
    EXPECT_FALSE(Shown(s, "GarageUI/FirstMenu"));
    EXPECT_EQ(Text(s, "GarageUI/Upgrade/EngineLevelLabel"), "2");
    // The circle fills by level out of five: 2 / 5 = 0.4, then 3 / 5 = 0.6 after the purchase.
    EXPECT_FLOAT_EQ(g.engineFillCircle->fillAmount, 0.4f);
    // On this car the engine price is 1500 × (level + 1): 4,500 at level 2, 6,000 at level 3 and
    // 7,500 at level 4.
    EXPECT_EQ(Text(s, "GarageUI/Upgrade/EnginePriceLabel"), "4,500");
    EXPECT_EQ(Text(s, "GarageUI/Upgrade/TurboPriceLabel"), "900");
    EXPECT_EQ(Text(s, "GarageUI/Upgrade/TiresPriceLabel"), "1,050");
    EXPECT_EQ(Text(s, "GarageUI/Upgrade/TransmissionPriceLabel"), "1,200");
    EXPECT_EQ(Text(s, "GarageUI/Upgrade/ChassisPriceLabel"), "1,050");
    EXPECT_EQ(Text(s, "GarageUI/Upgrade/SuspensionPriceLabel"), "900");

    // One short of the price: neither the cash nor the level may change, though the asked price is
    // still kept as the current one. Exactly 4500 is enough in the next step.
    s.prefs().setInt("Cash", 4499);
    Click(s, "GarageUI/Upgrade/EngineButton");
    EXPECT_EQ(s.prefs().getInt("Cash"), 4499);
    EXPECT_EQ(s.prefs().getInt("020CurrentEngineLevel"), 2);
    EXPECT_EQ(g.currentCustomizationPrice, 4500);

    s.prefs().setInt("Cash", 4500);
    Click(s, "GarageUI/Upgrade/EngineButton");
    EXPECT_EQ(s.prefs().getInt("Cash"), 0);
    EXPECT_EQ(s.prefs().getInt("020CurrentEngineLevel"), 3);
    EXPECT_EQ(TheManager::currentEngineLevel, 3);
    EXPECT_EQ(Text(s, "GarageUI/Upgrade/EnginePriceLabel"), "6,000");
    EXPECT_FLOAT_EQ(g.engineFillCircle->fillAmount, 0.6f);
    EXPECT_EQ(g.cashLabel->text, "0");
    EXPECT_TRUE(Shown(s, "GarageUI/Upgrade/UpgradeEffect"));

    s.prefs().setInt("Cash", 100000);
    Click(s, "GarageUI/Upgrade/EngineButton");
    // At level 4 the button must still be there, as one more step can be bought. It gives way to
    // the max sign at level 5.
    EXPECT_TRUE(Shown(s, "GarageUI/Upgrade/EngineButton"));
    Click(s, "GarageUI/Upgrade/EngineButton");
    EXPECT_EQ(TheManager::currentEngineLevel, 5);
    EXPECT_EQ(s.prefs().getInt("Cash"), 100000 - 6000 - 7500);
    EXPECT_TRUE(Shown(s, "GarageUI/Upgrade/EngineMax"));
    EXPECT_FALSE(Shown(s, "GarageUI/Upgrade/EngineButton"));
    EXPECT_FLOAT_EQ(g.engineFillCircle->fillAmount, 1.0f);
    // The price formula goes on past the max, 1500 × 6 = 9000, so it is the hidden button that
    // marks the end and not the price.
    EXPECT_EQ(g.GetCurrentCusotmizationPrice(), 9000);
    EXPECT_EQ(s.Errors(), 0u);
}

// The max sign must come from the saved level when the menu opens, not just after a purchase. With
// no cash the turbo button still shows. Its 300 on this level 1 car compares with 900 on the level
// 3 car above.
TEST(Upgrades, ASavedMaxLevelOpensWithoutItsBuyButton) {
    GarageScene s;
    OpenOn(s, "010", 0);
    s.prefs().setInt("010CurrentSuspensionLevel", 5);
    Click(s, "GarageUI/FirstMenu/UpgradeButton");
    EXPECT_TRUE(Shown(s, "GarageUI/Upgrade/SuspensionMax"));
    EXPECT_FALSE(Shown(s, "GarageUI/Upgrade/SuspensionButton"));
    EXPECT_TRUE(Shown(s, "GarageUI/Upgrade/TurboButton"));
    EXPECT_FALSE(Shown(s, "GarageUI/Upgrade/TurboMax"));
    EXPECT_EQ(Text(s, "GarageUI/Upgrade/TurboPriceLabel"), "300");
}

}  // namespace
