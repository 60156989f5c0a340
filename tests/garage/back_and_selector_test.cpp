// The back button's ladder through the customisation menus, and the selector over the vinyl
// textures, on the two-car fixture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "customise_helpers.h"
#include "engine/core/transform.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "engine/media/render/texture.h"
#include "engine/physics/wheel_collider_component.h"
#include "garage/camera_rotate_around_object.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/prefs/saved_color.h"

namespace {

using engine::Color;
using garage_test::Click;
using garage_test::GarageScene;
using garage_test::OpenOn;
using garage_test::Setter;
using garage_test::Shown;
using garage_test::Text;

// Height within the parent. The button rows checked here slide between 0, in place, and -200,
// moved away, so this tells which row is up even while both are active.
float LocalY(GarageScene& s, const char* path) {
    return s.Find(path).transform().localPosition().y;
}

struct BackCase {
    std::vector<const char*> clicks;  // under GarageUI, from the garage
    // The value of currentCustomizationMenu that the clicks must lead to. It also labels failures
    // and selects the extra checks in the loop.
    const char* before;
    // Expected straight after the press, before further frames run.
    const char* after;
    std::function<void(GarageScene&)> check;  // after the press and a second of frames
};

// One press goes back exactly one level from every state of the table, undoing the preview.
TEST(BackButton, EachStateGoesBackOneLevel) {
    // Must differ from the saved body paint, or the check that the preview was undone would prove
    // nothing.
    const Color preview{0.1f, 0.9f, 0.1f, 1};
    const BackCase cases[] = {
        {{"FirstMenu/CustomizeButton"},
         "Main",
         "Main",
         [](GarageScene& s) {
             // The top of the ladder: the customisation state stays "Main" on both sides of the
             // press, so the step back shows in currentMenu instead.
             EXPECT_EQ(s.garage().currentMenu, "Garage");
             EXPECT_FALSE(Shown(s, "GarageUI/Visual"));
             EXPECT_TRUE(Shown(s, "GarageUI/FirstMenu/CustomizeButton"));
             EXPECT_FALSE(Shown(s, "GarageUI/BackButton"));
             // The camera centre has moved back to its place in the garage, which takes some of
             // the frames run before this check.
             EXPECT_NEAR(s.garage().cameraCenter->position().x, -0.818f, 1e-4f);
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/PaintButton"},
         "PaintMain",
         "Main",
         [](GarageScene& s) {
             EXPECT_TRUE(Shown(s, "GarageUI/Visual/VisualButtons/PaintButton"));
             EXPECT_FALSE(Shown(s, "GarageUI/Visual/PaintButtons/Hood"));
             // The two rows have changed places: the paint row is down and the main row is up.
             EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/PaintButtons"), -200.0f);
             EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/VisualButtons"), 0.0f);
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/VinylsButton"},
         "VinylsMain",
         "Main",
         [](GarageScene& s) {
             EXPECT_TRUE(Shown(s, "GarageUI/Visual/VisualButtons/VinylsButton"));
             EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/VinylButtons"), -200.0f);
             EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/VisualButtons"), 0.0f);
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/MetalButton"},
         "MetalMain",
         "Main",
         [](GarageScene& s) {
             EXPECT_TRUE(Shown(s, "GarageUI/Visual/VisualButtons/MetalButton"));
             EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/MetalButtons"), -200.0f);
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/PaintButton",
          "Visual/PaintButtons/Hood"},
         "Paint",
         "PaintMain",
         [](GarageScene& s) {
             EXPECT_TRUE(Shown(s, "GarageUI/Visual/PaintButtons/Hood"));
             EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/PaintButtons"), 0.0f);
             // All the controls of the paint editor must go, not just the colour picker.
             for (const char* hidden :
                  {"ColorSetter", "InstallButton", "CostLabel", "SoftnessSlider"}) {
                 EXPECT_FALSE(Shown(s, std::string("GarageUI/Visual/") + hidden)) << hidden;
             }
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/VinylsButton",
          "Visual/VinylButtons/Plain"},
         "Vinyls",
         "VinylsMain",
         [](GarageScene& s) {
             EXPECT_FALSE(Shown(s, "GarageUI/Visual/Selector"));
             EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/VinylButtons"), 0.0f);
             // Checked by name on the shared material, since the vinyl shown on the car is
             // separate from the selector that was just hidden.
             EXPECT_EQ(TheManager::carMainMaterial->getTexture("_OverlayMainTex")->name(), "000");
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/MetalButton",
          "Visual/MetalButtons/Roof", "Visual/MetalSelector/Preset1"},
         "Metal",
         "MetalMain",
         [](GarageScene& s) {
             // Four clicks lead here, but one press is enough: choosing Preset1 changes the
             // preview and not the menu, so "Metal" is still one level above "MetalMain".
             EXPECT_TRUE(Shown(s, "GarageUI/Visual/MetalButtons/Caliper"));
             EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/MetalButtons"), 0.0f);
             EXPECT_FALSE(Shown(s, "GarageUI/Visual/MetalSelector"));
             EXPECT_FALSE(Shown(s, "GarageUI/Visual/SoftnessSlider"));
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/LedsButton"},
         "Leds",
         "Main",
         [](GarageScene& s) {
             // No LEDs were installed: the projector switched on for the preview goes off.
             EXPECT_FALSE(s.garage().carKeeper->ledProjector->activeSelf());
             EXPECT_FALSE(Shown(s, "GarageUI/Visual/ColorSetter"));
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/WindowTintButton"},
         "WindowTint",
         "Main",
         [](GarageScene& s) {
             EXPECT_FALSE(Shown(s, "GarageUI/Visual/TintSlider"));
             EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/VisualButtons"), 0.0f);
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/RimsButton"},
         "Rims",
         "Main",
         [](GarageScene& s) {
             EXPECT_FALSE(s.garage().rimEditing);
             EXPECT_FALSE(Shown(s, "GarageUI/Visual/RimSize"));
             // A handle turns false once its object is destroyed, so this asks for the preview
             // rims to be gone and not merely hidden.
             for (const auto& rim : s.garage().showingRimsFL) {
                 EXPECT_FALSE(rim);
             }
         }},
        {{"FirstMenu/CustomizeButton", "Visual/VisualButtons/StanceButton"},
         "TuningStance",
         "Main",
         [](GarageScene& s) { EXPECT_FALSE(Shown(s, "GarageUI/Visual/Stance")); }},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.before);
        // A new scene for every case, so that neither the menu state nor the prefs of one case can
        // help or spoil the next.
        GarageScene s;
        // Car "020" with no cash.
        OpenOn(s, "020", 0);
        MainGarageManager& g = s.garage();
        for (const char* path : c.clicks) {
            Click(s, std::string("GarageUI/") + path);
        }
        // An assertion that ends the test: if the clicks led elsewhere, the press below would be
        // judged from the wrong state.
        ASSERT_EQ(g.currentCustomizationMenu, c.before);
        // Taken before the press, so that the comparison at the end has the value the car was
        // opened with.
        const std::string savedBody = s.prefs().getString("020CurrentBodyColor");
        // Painted straight onto the shared material, so even menus that do not change the body
        // colour, such as the tint, have a preview to undo.
        TheManager::carMainMaterial->setColor(preview);
        Click(s, "GarageUI/BackButton");
        EXPECT_EQ(g.currentCustomizationMenu, c.after);
        // Leaving the stance menu must also find the steering at -0.5. This is read together with
        // the menu state, ahead of the long run of frames.
        if (std::string(c.before) == "TuningStance") {
            EXPECT_FLOAT_EQ(TheManager::refs.kelvo_controller->steerInput, -0.5f);
        }
        // 70 frames at 1/60 s are about 1.17 s, enough for the rows and the camera to come to rest
        // before positions are compared.
        s.frames(70);
        c.check(s);
        const std::string state = c.before;
        // Only these four states are held to restoring the paint. For the others the loop makes no
        // claim about the green set above.
        if (state == "Paint" || state == "Vinyls" || state == "Metal" || state == "WindowTint") {
            // The saved paint is back on the shared materials.
            EXPECT_EQ(SavedColor::Encode(TheManager::carMainMaterial->color()), savedBody);
        }
        EXPECT_EQ(s.Errors(), 0u);
    }
}

// The way down is "Main", "PaintMain", "Paint", so two presses stay within "Visual" and the third
// leaves it.
TEST(BackButton, FromPaintThreePressesLeaveToTheGarageAndTheTitleFollows) {
    GarageScene s;
    OpenOn(s, "010", 0);
    MainGarageManager& g = s.garage();
    Click(s, "GarageUI/FirstMenu/CustomizeButton");
    Click(s, "GarageUI/Visual/VisualButtons/PaintButton");
    Click(s, "GarageUI/Visual/PaintButtons/FullBody");
    s.frames(30);
    const char* ladder[] = {"PaintMain", "Main"};
    for (const char* state : ladder) {
        Click(s, "GarageUI/BackButton");
        EXPECT_EQ(g.currentCustomizationMenu, state);
        // The outer menu must not change while there are still levels to climb.
        EXPECT_EQ(g.currentMenu, "Visual");
    }
    Click(s, "GarageUI/BackButton");
    EXPECT_EQ(g.currentMenu, "Garage");
    // The title changes late. After 12 frames (0.2 s) it must still be the old text, and after 6
    // more (0.3 s in all) the new one, so the change is pinned between the two; more frames here
    // would miss it.
    s.frames(12);  // 0.2 s
    EXPECT_EQ(g.mainTitleLabel->text, "CUSTOMIZE");
    s.frames(6);
    EXPECT_EQ(g.mainTitleLabel->text, "GARAGE");
}

// Outside "Visual" the back button only clears the selector dots, re-enables the main buttons
// and resets the orbit.
TEST(BackButton, OtherMenusOnlyClearDotsAndReenableButtons) {
    for (const char* menu : {"Upgrade", "Parts", "LookCar", "Drive", "Maps", "Garage"}) {
        SCOPED_TRACE(menu);
        GarageScene s;
        OpenOn(s, "010", 0);
        MainGarageManager& g = s.garage();
        // Set directly instead of clicking through, so each menu is tested without the changes its
        // own entry would make.
        g.currentMenu = menu;
        g.currentCustomizationMenu = "Main";
        // A plain object in the place of a real dot; only its handle matters to the check below.
        engine::GameObject& dot = s.engine().createObject("Dot");
        g.selectorDots = {engine::handleOf(dot)};
        // The buttons are switched off and the orbit flag cleared first. Otherwise the checks
        // after the press could pass without BackButton having done anything.
        g.SetActiveAllButtons(false);
        g.cameraRotateAround->reset = false;
        g.BackButton();
        // One frame lets the removal of the dot take effect before its handle is tested.
        s.frames(1);
        EXPECT_FALSE(g.selectorDots[0]);
        EXPECT_TRUE(g.openMarketButton->isEnabled());
        EXPECT_TRUE(g.cameraRotateAround->reset);
        EXPECT_EQ(g.currentMenu, menu);
        EXPECT_EQ(g.currentCustomizationMenu, "Main");
    }
}

// The plain vinyls with the saved "003" of six: the remembered entry, the dots and both ends.
TEST(VinylSelector, StartsAtTheSavedVinylAndStopsAtBothEnds) {
    GarageScene s;
    OpenOn(s, "010", 10000);
    s.prefs().setString("010CurrentVinylType", "Plain");
    s.prefs().setString("010CurrentVinylName", "003");
    // The prefs were changed after the car was opened, so the manager's static values have to be
    // read again; without this the selector would start from the old vinyl.
    TheManager::GetCurrentCarValues(false);
    MainGarageManager& g = s.garage();
    Click(s, "GarageUI/FirstMenu/CustomizeButton");
    Click(s, "GarageUI/Visual/VisualButtons/VinylsButton");
    Click(s, "GarageUI/Visual/VinylButtons/Plain");
    ASSERT_EQ(g.currentShowingTextures.size(), 6u);
    // Names count from "000", so "003" is entry 3. The remembered entry marks what is installed
    // and the current one what is shown; they agree until the first step.
    EXPECT_EQ(g.currentArrayNumber, 3);
    EXPECT_EQ(g.currentArrayNumberToRemember, 3);
    ASSERT_EQ(g.selectorDots.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        // Dots hang 80 apart, downwards: entry 3 sits at -240.
        EXPECT_FLOAT_EQ(g.selectorDots[k]->transform().localPosition().y, -80.0f * k);
    }
    // The holder is raised by 3 * 80 = 240, which brings the dot of entry 3 to height 0. Each step
    // moves the holder, not the single dots.
    EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/Selector/Dots"), 240.0f);

    const auto next = [&] { Click(s, "GarageUI/Visual/Selector/NextButton"); };
    const auto previous = [&] { Click(s, "GarageUI/Visual/Selector/PrevButton"); };
    next();
    EXPECT_EQ(g.currentArrayNumber, 4);
    // Entry 4 is not the saved one, so it is offered for sale; going back to 3 swaps the button
    // for the installed mark.
    EXPECT_TRUE(Shown(s, "GarageUI/Visual/InstallButton"));
    EXPECT_FALSE(Shown(s, "GarageUI/Visual/InstalledSprite"));
    EXPECT_EQ(TheManager::carMainMaterial->getTexture("_OverlayMainTex")->name(), "004");
    previous();
    EXPECT_TRUE(Shown(s, "GarageUI/Visual/InstalledSprite"));
    EXPECT_FALSE(Shown(s, "GarageUI/Visual/InstallButton"));
    next();
    next();
    // From 3 over 4 to 5, the last of six. Moving on means moving down the dots, so it is the down
    // arrow that goes off.
    EXPECT_EQ(g.currentArrayNumber, 5);
    EXPECT_FALSE(g.selectorDownArrow->isEnabled());
    EXPECT_TRUE(g.selectorUpArrow->isEnabled());
    next();  // a disabled arrow takes no click
    EXPECT_EQ(g.currentArrayNumber, 5);
    // The texture starts white and shows the picker away from entry 0.
    EXPECT_TRUE(Shown(s, "GarageUI/Visual/ColorSetter"));
    EXPECT_EQ(Setter(s).colorToSet, Color::white());
    // Five steps from entry 5 reach entry 0, the other end.
    for (int k = 0; k < 5; ++k) {
        previous();
    }
    EXPECT_EQ(g.currentArrayNumber, 0);
    EXPECT_FALSE(g.selectorUpArrow->isEnabled());
    EXPECT_FALSE(Shown(s, "GarageUI/Visual/ColorSetter"));
    // About 0.67 s for the dots to slide; entry 0 needs no raise, so the holder ends at 0.
    s.frames(40);
    EXPECT_FLOAT_EQ(LocalY(s, "GarageUI/Visual/Selector/Dots"), 0.0f);

    // Install entry 5: its name and the category, for paintPrice(600) on a level-1 car.
    for (int k = 0; k < 5; ++k) {
        next();
    }
    // The purchase takes two calls: the first asks, and the second pays and saves.
    g.ConfirmationAskCustomization();
    g.ConfirmYes();
    EXPECT_EQ(s.prefs().getString("010CurrentVinylType"), "Plain");
    EXPECT_EQ(s.prefs().getString("010CurrentVinylName"), "005");
    // 10000 - 600 = 9400.
    EXPECT_EQ(s.prefs().getInt("Cash"), 9400);
    // The static value has to follow the prefs, as it is not read again from them here.
    EXPECT_EQ(TheManager::currentVinylID, "005");
    EXPECT_EQ(s.Errors(), 0u);
}

// Another category, or a saved name the category lacks, starts at the empty vinyl with the
// picker hidden, whatever entry the selector showed before.
TEST(VinylSelector, NoMatchingEntryShowsTheEmptyVinyl) {
    // The saved type and name must both match. The first case has the wrong category, the second a
    // name beyond the six plain vinyls, and the third a name that exists among them but was saved
    // under another category.
    struct Case {
        const char* savedType;
        const char* savedName;
        const char* button;
    };
    for (const Case c :
         {Case{"Plain", "003", "VinylButtons/Colorful"}, Case{"Plain", "009", "VinylButtons/Plain"},
          Case{"Camouflage", "002", "VinylButtons/Plain"}}) {
        SCOPED_TRACE(std::string(c.savedName) + " " + c.button);
        GarageScene s;
        OpenOn(s, "010", 0);
        s.prefs().setString("010CurrentVinylType", c.savedType);
        s.prefs().setString("010CurrentVinylName", c.savedName);
        TheManager::GetCurrentCarValues(false);
        MainGarageManager& g = s.garage();
        // Past the end of the six plain vinyls, so using this old index instead of resetting it
        // would reach outside the list.
        g.currentArrayNumber = 7;  // left by another list
        Click(s, "GarageUI/FirstMenu/CustomizeButton");
        Click(s, "GarageUI/Visual/VisualButtons/VinylsButton");
        Click(s, std::string("GarageUI/Visual/") + c.button);
        EXPECT_EQ(g.currentArrayNumber, 0);
        // A value of its own for "nothing installed in this list", so that it is not confused with
        // entry 0, which is a real entry.
        EXPECT_EQ(g.currentArrayNumberToRemember, MainGarageManager::kNoRememberedEntry);
        EXPECT_FALSE(Shown(s, "GarageUI/Visual/ColorSetter"));
        // Compares the texture itself and not its name, so a texture of the same name from another
        // category would not pass.
        EXPECT_EQ(TheManager::carMainMaterial->getTexture("_OverlayMainTex"),
                  g.currentShowingTextures[0]);
        EXPECT_EQ(s.Errors(), 0u);
    }
}

}  // namespace
