// The back button from every menu state with the settings panel open, the buttons that lead out
// of the menus the back button leaves alone, and the faded main buttons of the look view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "customise_helpers.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/texture.h"
#include "garage/camera_rotate_around_object.h"
#include "state/the_manager.h"

namespace {

using engine::Vector3;
using garage_test::Click;
using garage_test::GarageScene;
using garage_test::OpenOn;
using garage_test::Shown;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// A finger's tap as the toolkit delivers it: OnClick to every component of the object.
void Tap(GarageScene& s, std::string_view path) {
    s.Find(path).SendMessage("OnClick", {}, engine::MessageOptions::DontRequireReceiver);
}

// The collider a finger at the centre of `path`'s collider lands on, or null.
const engine::GameObject* TouchedAt(GarageScene& s, std::string_view path) {
    const engine::Bounds b = s.Find(path).component<engine::UiWidgetCollider>()->bounds();
    const engine::Vector3 c = b.center;
    const engine::UiWidgetCollider* hit =
        engine::mediaOf(s.engine()).toolkitInput().hit(s.engine(), {c.x, c.y});
    return hit ? &hit->gameObject() : nullptr;
}

// The settings panel closes inside the back press from every menu, and the menu that was under
// it comes back; the menu state stays, except that "Visual" still goes back one level.
TEST(BackLadder, TheSettingsPanelClosesInTheSamePressFromEveryMenu) {
    for (const char* menu : {"Garage", "Drive", "LookCar", "Maps", "Parts", "Upgrade", "Visual"}) {
        SCOPED_TRACE(menu);
        GarageScene s;
        OpenOn(s, "010", 0);
        MainGarageManager& g = s.garage();
        // The maps menu's panel belongs to the map screen; a stand-in shows what back does to it.
        engine::GameObject& maps = s.engine().createObject("Maps");
        maps.SetActive(false);
        g.mapsMenuParent = engine::handleOf(maps);
        engine::GameObject& unitLabel = s.engine().createObject("Unit");
        g.KMLabels = {engine::handleOf(unitLabel.AddComponent<engine::UiLabel>())};
        TheManager::currentDistanceUnit = "MI";

        g.currentMenu = menu;
        g.currentCustomizationMenu = "Main";
        g.currentAltMenu = "SettingsMenu";
        s.Find("GarageUI/Settings").SetActive(true);
        s.Find("GarageUI/DriveMenu").SetActive(false);
        // The blurred backdrop of an open panel: the camera drawing into a texture, stopped.
        g.mainCamera->targetTexture = std::make_shared<engine::RenderTexture>();
        g.mainCamera->setEnabled(false);

        g.BackButton();
        EXPECT_FALSE(Shown(s, "GarageUI/Settings"));
        EXPECT_EQ(Shown(s, "GarageUI/DriveMenu"), std::string(menu) == "Drive");
        EXPECT_EQ(maps.activeSelf(), std::string(menu) == "Maps");
        EXPECT_EQ(g.currentAltMenu, "");
        EXPECT_EQ(g.currentMenu, std::string(menu) == "Visual" ? "Garage" : menu);
        EXPECT_TRUE(g.mainCamera->enabled());
        EXPECT_EQ(g.mainCamera->targetTexture, nullptr);
        EXPECT_EQ(unitLabel.component<engine::UiLabel>()->text, "MI");
        EXPECT_EQ(s.Errors(), 0u);
    }
}

// Through the scene's own buttons: the settings opened over the drive menu and closed by the
// panel's back button.
TEST(BackLadder, TheSettingsOverTheDriveMenuCloseBackIntoIt) {
    GarageScene s;
    OpenOn(s, "010", 0);
    MainGarageManager& g = s.garage();
    Tap(s, "GarageUI/FirstMenu/DriveButton");
    Tap(s, "GarageUI/TopBar/SettingsButton");
    s.frames(30);
    ASSERT_EQ(g.currentAltMenu, "SettingsMenu");
    ASSERT_TRUE(Shown(s, "GarageUI/Settings"));
    Tap(s, "GarageUI/Settings/BackButton");
    EXPECT_FALSE(Shown(s, "GarageUI/Settings"));
    EXPECT_TRUE(Shown(s, "GarageUI/DriveMenu"));
    EXPECT_EQ(g.currentAltMenu, "");
    EXPECT_EQ(g.currentMenu, "Drive");
    EXPECT_EQ(s.Errors(), 0u);
}

// Without the settings panel open, back leaves the panels that are shown as they are.
TEST(BackLadder, WithTheSettingsClosedThePanelsStayAsTheyAre) {
    GarageScene s;
    OpenOn(s, "010", 0);
    MainGarageManager& g = s.garage();
    Click(s, "GarageUI/FirstMenu/DriveButton");
    s.Find("GarageUI/Settings").SetActive(true);  // shown by something other than its button
    g.BackButton();
    EXPECT_EQ(g.currentMenu, "Drive");
    EXPECT_TRUE(Shown(s, "GarageUI/DriveMenu"));
    EXPECT_TRUE(Shown(s, "GarageUI/Settings"));
}

struct WayOut {
    const char* entry;
    const char* exit;
    const char* entered;
    std::function<void(GarageScene&)> check;  // after the way out and its tweens
};

// Each menu the back button leaves alone has its own way out, which undoes what its entry
// changed and ends in the garage.
TEST(BackLadder, EachMenuHasAWayOutBackToTheGarage) {
    const WayOut cases[] = {
        {"GarageUI/FirstMenu/LookButton", "GarageUI/LookMenu/BackButton", "LookCar",
         [](GarageScene& s) {
             MainGarageManager& g = s.garage();
             EXPECT_FALSE(Shown(s, "GarageUI/LookMenu"));
             EXPECT_FALSE(Shown(s, "GarageUI/CameraAroundButton"));
             EXPECT_NEAR(s.Find("GarageUI/FirstMenu").transform().localPosition().y, 0.0f, 1e-4f);
             EXPECT_FLOAT_EQ(*engine::shownWidgetAlpha(s.Find("GarageUI/FirstMenu/CarsButton")),
                             1.0f);
             ExpectNear(g.cameraAnimPivot->localPosition(), g.camAnimStartPosition);
             EXPECT_TRUE(g.openMarketButton->isEnabled());
             EXPECT_TRUE(g.settingsButton->isEnabled());
         }},
        {"GarageUI/FirstMenu/UpgradeButton", "GarageUI/Upgrade/BackButton", "Upgrade",
         [](GarageScene& s) {
             EXPECT_FALSE(Shown(s, "GarageUI/Upgrade"));
             EXPECT_TRUE(Shown(s, "GarageUI/CameraRotateButton"));
             EXPECT_TRUE(Shown(s, "GarageUI/FirstMenu"));
             EXPECT_FALSE(Shown(s, "GarageUI/BackButton"));
             EXPECT_EQ(s.garage().mainTitleLabel->text, "GARAGE");
             ExpectNear(s.garage().cameraCenter->position(), {-0.818f, 1.25f, 0.5f});
         }},
        {"GarageUI/FirstMenu/PartsButton", "GarageUI/Parts/BackButton", "Parts",
         [](GarageScene& s) {
             EXPECT_FALSE(Shown(s, "GarageUI/Parts"));
             EXPECT_TRUE(Shown(s, "GarageUI/FirstMenu"));
             EXPECT_FALSE(Shown(s, "GarageUI/BackButton"));
             EXPECT_EQ(s.garage().mainTitleLabel->text, "GARAGE");
             ExpectNear(s.garage().cameraCenter->position(), {-0.818f, 1.25f, 0.5f});
         }},
        {"GarageUI/FirstMenu/DriveButton", "GarageUI/DriveMenu/BackButton", "Drive",
         [](GarageScene& s) {
             EXPECT_FALSE(Shown(s, "GarageUI/DriveMenu"));
             ExpectNear(s.garage().cameraRotatePivot->localPosition(), Vector3::zero());
         }},
    };
    for (const WayOut& c : cases) {
        SCOPED_TRACE(c.exit);
        GarageScene s;
        OpenOn(s, "010", 0);
        MainGarageManager& g = s.garage();
        Click(s, c.entry);
        s.frames(90);
        ASSERT_EQ(g.currentMenu, c.entered);
        ASSERT_TRUE(Shown(s, c.exit));
        Tap(s, c.exit);
        s.frames(150);
        EXPECT_EQ(g.currentMenu, "Garage");
        c.check(s);
        EXPECT_EQ(s.Errors(), 0u);
    }
}

// The look view fades the main buttons out without disabling them: faded, they take no touch
// while the orbit area (a collider without a widget) still does; its way out gives them back.
TEST(BackLadder, TheLookViewsFadedButtonsTakeNoTouchUntilItsWayOut) {
    GarageScene s;
    OpenOn(s, "010", 0);
    const char* cars = "GarageUI/FirstMenu/CarsButton";
    ASSERT_EQ(TouchedAt(s, cars), &s.Find(cars));
    Click(s, "GarageUI/FirstMenu/LookButton");
    s.frames(60);
    // Back where the finger expects it, still faded out.
    s.Find("GarageUI/FirstMenu").transform().setLocalPosition(Vector3::zero());
    EXPECT_TRUE(s.Find(cars).component<engine::UiButton>()->isEnabled());
    EXPECT_EQ(TouchedAt(s, cars), &s.Find("GarageUI/CameraRotateButton"));
    // The orbit area under the whole screen does not swallow the way out.
    EXPECT_EQ(TouchedAt(s, "GarageUI/LookMenu/BackButton"),
              &s.Find("GarageUI/LookMenu/BackButton"));
    Tap(s, "GarageUI/LookMenu/BackButton");
    s.frames(60);
    EXPECT_EQ(TouchedAt(s, cars), &s.Find(cars));
}

// Panels that open under a press fade in without a start delay, so their buttons take the very
// next touch.
TEST(BackLadder, PanelsOpenedByAPressTakeTouchesFromTheirFirstFrame) {
    GarageScene s(garage_test::Shipped());
    s.prefs().setInt("Cash", 50000);
    s.prefs().setInt("Diamond", 10);
    s.Open();
    s.frames(2);
    MainGarageManager& g = s.garage();
    g.SetActiveAllButtons(true);

    Click(s, "GarageUI/TopBar/MarketButton");
    s.frames(1);
    EXPECT_EQ(TouchedAt(s, "MarketParent/ExchangeButton"), &s.Find("MarketParent/ExchangeButton"));
    Click(s, "MarketParent/ExchangeButton");
    s.frames(1);
    EXPECT_EQ(TouchedAt(s, "MarketParent/Confirmation/YesButton"),
              &s.Find("MarketParent/Confirmation/YesButton"));
    Click(s, "MarketParent/Confirmation/NoButton");
    s.prefs().setInt("Diamond", 0);
    Click(s, "MarketParent/ExchangeButton");
    s.frames(1);
    EXPECT_EQ(TouchedAt(s, "MarketParent/NotEnoughDiamonds/CloseButton"),
              &s.Find("MarketParent/NotEnoughDiamonds/CloseButton"));
    Click(s, "MarketParent/NotEnoughDiamonds/CloseButton");
    Click(s, "MarketParent/CloseButton");

    g.currentCustomizationPrice = 100;
    g.ConfirmationAskCustomization();
    s.frames(1);
    EXPECT_EQ(TouchedAt(s, "GarageUI/Confirmation/YesButton"),
              &s.Find("GarageUI/Confirmation/YesButton"));
}

}  // namespace
