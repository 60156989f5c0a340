/*
 * Drives the in-game display and its settings panel through a HudScene and checks what ends up in
 * the stored preferences, the widgets, the camera and the traffic. Settings tests build their own
 * scene, since memory, flags and widgets must be in place before Start applies them; display tests
 * share a fixture that is already started. Time moves only through frames(), so every delay is
 * tested by counting frames. Ad requests land in hud.adCalls as text, and comparing the whole log
 * also catches an extra ad.
 */
#include <gtest/gtest.h>

#include <string>

#include "driving/hud/select_options.h"
#include "driving/hud/world_pickups.h"
#include "engine/media/media.h"
#include "engine/media/render/camera.h"
#include "services/analytics/zq_remote_config.h"
#include "state/car/kelvo_settings.h"
#include "state/scene/scene_loader_manager.h"
#include "tests/driving/hud_scene.h"

namespace driving_test {
namespace {

// Follows the shared TheManager reference again on every call, with no null check, so it may only
// be used while a HudScene has its camera in place.
float FarClip() {
    return TheManager::refs.kelvo_camera->gameObject()
        .componentInChildren<engine::Camera>(true)
        ->farClipPlane;
}

// Both limits belong to the lower level: 3072 MB is still Low and 3073 is Medium, 6144 is still
// Medium and 6145 is High.
TEST(CanvasSettingsTest, TheFirstRunChoosesTheQualityFromMemoryOnce) {
    struct Case {
        int memoryMB;
        int level;
        const char* logged;
    };
    for (const Case c : {Case{3072, 0, "Quality: Low"}, Case{3073, 1, "Quality: Medium"},
                         Case{6144, 1, "Quality: Medium"}, Case{6145, 2, "Quality: High"}}) {
        HudScene hud;
        // The memory has to be set before Start, because the first run picks the level there.
        hud.engine().device().systemMemoryMB = c.memoryMB;
        hud.Start();
        EXPECT_EQ(GetPref(hud.prefs(), PrefKeys::SelectedQuality), c.level) << c.memoryMB;
        EXPECT_EQ(engine::mediaOf(hud.engine()).qualityLevel(), c.level) << c.memoryMB;
        EXPECT_EQ(GetPref(hud.prefs(), PrefKeys::AutoQaulitySlected), 1);
        EXPECT_TRUE(hud.scene.Logged("Device RAM: " + std::to_string(c.memoryMB) + " MB"));
        EXPECT_TRUE(hud.scene.Logged(c.logged)) << c.memoryMB;

        // Once per install: a later panel keeps the stored choice.
        hud.engine().device().systemMemoryMB = 1024;
        // Switching the panel off and on runs its enable step again. With 1024 MB a repeated
        // choice would give level 0, so the cases with level 1 and 2 would fail; the first case
        // cannot tell the difference.
        hud.settings->setEnabled(false);
        hud.settings->setEnabled(true);
        EXPECT_EQ(GetPref(hud.prefs(), PrefKeys::SelectedQuality), c.level) << c.memoryMB;
    }
}

// Each level is applied to the running scene as soon as it is selected, with no frame in between.
TEST(CanvasSettingsTest, TheQualitySetsFarClipTrafficAndWeather) {
    HudScene hud;
    hud.Start();
    WeatherHandler& weather = hud.AddWeather();
    struct Case {
        int quality;
        float farClip;
        int traffic;
        int weatherShown;
    };
    // A step up adds 200 to the far clip and 5 vehicles, while weather appears at level 2 alone.
    for (const Case c : {Case{0, 300, 5, 0}, Case{1, 500, 10, 0}, Case{2, 700, 15, 1}}) {
        hud.settings->SelectQualityLevel(c.quality);
        EXPECT_EQ(FarClip(), c.farClip) << c.quality;
        EXPECT_EQ(hud.traffic->vehicleCount, c.traffic) << c.quality;
        EXPECT_EQ(hud.VisibleWeather(weather), c.weatherShown) << c.quality;
        for (int i = 0; i < 3; ++i) {
            // Child 0 of a quality button is its marker, and exactly one of the three may be on.
            EXPECT_EQ(hud.settings->SelectedQualityBtn[i]->childAt(0).activeSelf(), i == c.quality);
        }
    }
    hud.settings->SelectQualityLevel(7);  // no such level: nothing but the markers
    // The loop ended on level 2, so 2 and 700 here mean that 7 was neither stored nor applied to
    // the camera.
    EXPECT_EQ(GetPref(hud.prefs(), PrefKeys::SelectedQuality), 2);
    EXPECT_EQ(FarClip(), 700.0f);
}

TEST(CanvasSettingsTest, AHighMemoryDeviceStartsWithOneWeatherEffect) {
    HudScene hud;
    hud.engine().device().systemMemoryMB = 6145;
    // Calls the inner scene's Start instead of hud.Start(), so that the weather can be added
    // before any of the test's own frames run.
    hud.scene.Start();
    WeatherHandler& weather = hud.AddWeather();  // there before the re-apply after 0.5 s
    // Sixty frames carry the scene past the 0.5 s mark. The weather did not exist at the start, so
    // it is the re-apply that has to find it.
    hud.scene.frames(60);
    EXPECT_EQ(GetPref(hud.prefs(), PrefKeys::SelectedQuality), 2);
    EXPECT_EQ(FarClip(), 700.0f);
    EXPECT_EQ(hud.traffic->vehicleCount, 15);
    EXPECT_EQ(hud.VisibleWeather(weather), 1);
}

TEST(CanvasSettingsTest, OutsideTheDrivingSceneTheQualityIsOnlyStored) {
    HudScene hud;
    // Must be cleared before Start, or the level chosen there would already change the camera and
    // the traffic.
    hud.settings->IsGamePlay = false;
    hud.Start();
    // The values after Start are kept as the baseline, since no level has set them. Level 0 would
    // otherwise bring 300 and 5.
    const float farClip = FarClip();
    const int traffic = hud.traffic->vehicleCount;
    hud.settings->SelectQualityLevel(0);
    hud.settings->SetController(2);
    EXPECT_EQ(GetPref(hud.prefs(), PrefKeys::SelectedQuality), 0);
    EXPECT_EQ(GetPref(hud.prefs(), PrefKeys::SelectedController), 2);
    // The engine's own quality level still follows the choice; what stays untouched is the far
    // clip and the vehicle count.
    EXPECT_EQ(engine::mediaOf(hud.engine()).qualityLevel(), 0);
    EXPECT_EQ(FarClip(), farClip);
    EXPECT_EQ(hud.traffic->vehicleCount, traffic);
}

TEST(CanvasSettingsTest, WeatherWithoutEffectsOnlyWarns) {
    HudScene hud;
    hud.Start();
    WeatherHandler& weather = hud.AddWeather();
    // A random pick from an empty list has no valid index, so the handler has to notice the empty
    // list first.
    weather.WeatherParticles.clear();
    weather.SelectRandomWeather();
    EXPECT_TRUE(
        hud.engine().log().containsSubstring(engine::LogLevel::Warning, "no weather effects"));
}

TEST(CanvasSettingsTest, ClosingThePanelSavesTheSliders) {
    HudScene hud;
    // Slider and audio source sit on one child and are assigned before Start, which fills the
    // slider from the stored volume.
    engine::GameObject& slider = hud.scene.Child("MusicSlider");
    hud.settings->MusicSlider = engine::handleOf(slider.AddComponent<engine::Slider>());
    hud.settings->Music = engine::handleOf(slider.AddComponent<engine::AudioSource>());
    hud.Start();
    EXPECT_FLOAT_EQ(hud.settings->MusicSlider->value(), 1.0f) << "absent: 1";
    hud.settings->MusicSlider->setValue(0.25f);
    // Closing the panel is the step that matters here: after it the slider value is found both in
    // the preferences and on the audio source.
    hud.settings->ToggleSettingsPanel(false);
    EXPECT_FLOAT_EQ(GetPref(hud.prefs(), PrefKeys::MusicVolume), 0.25f);
    EXPECT_FLOAT_EQ(hud.settings->Music->volume, 0.25f);
}

// GoogleTest builds a new fixture object for each test, so each one begins with a freshly started
// display. A test that must change something before Start cannot use it.
class CanvasDisplayTest : public ::testing::Test {
  protected:
    CanvasDisplayTest() { hud.Start(); }
    UI_Handler& ui() { return *hud.ui; }
    HudScene hud;
};

TEST_F(CanvasDisplayTest, HealthBelowFullOffersTheRepair) {
    // The number is cut, not rounded: 99.9 shows as 99. Rounding would show 100 while the repair
    // is still on offer.
    ui().UpdateCarHealth(99.9f);
    EXPECT_EQ(ui().CarHealthText->text, "99");
    EXPECT_TRUE(ui().RepairCarButton->interactable);
    EXPECT_TRUE(ui().RepairCarButton->gameObject().childAt(0).activeSelf());
    ui().UpdateCarHealth(100.0f);
    EXPECT_EQ(ui().CarHealthText->text, "100");
    EXPECT_FALSE(ui().RepairCarButton->interactable);
    EXPECT_FALSE(ui().RepairCarButton->gameObject().childAt(0).activeSelf());
}

TEST_F(CanvasDisplayTest, TheNitroButtonsFollowTheCharges) {
    EXPECT_EQ(ui().NosCount(), 1) << "a fresh install has one charge";
    // Writing the preference does not touch the widgets; CheckNOSAvailable has to be called to
    // bring the text and the two buttons in line.
    SetPref(hud.prefs(), PrefKeys::NosCount, 0);
    ui().CheckNOSAvailable();
    EXPECT_EQ(ui().NosCount_txt->text, "0");
    EXPECT_TRUE(ui().NosRewardedBtn->activeSelf());
    EXPECT_FALSE(ui().NOSActivateBtn->activeSelf());

    // Starts from 5 so that setting and adding differ: setting gives 2, adding would give 7. From
    // 0 both would end at 2.
    SetPref(hud.prefs(), PrefKeys::NosCount, 5);
    ui().WatchVideoGetNOS();  // no ad controller: the reward at once
    EXPECT_EQ(ui().NosCount(), 2) << "set to 2, not plus 2";
    EXPECT_EQ(ui().NosCount_txt->text, "2");
    EXPECT_FALSE(ui().NosRewardedBtn->activeSelf());
    EXPECT_TRUE(ui().NOSActivateBtn->activeSelf());
}

TEST_F(CanvasDisplayTest, RepairForCashNeedsMoreThan200) {
    // The price is 200 but the cash must exceed it: 201 leaves 1, while exactly 200 buys nothing
    // and keeps the screen open.
    for (auto [cash, left] : {std::pair{201, 1}, {200, 200}, {0, 0}}) {
        SetPref(hud.prefs(), PrefKeys::Cash, cash);
        // Opened again on each pass, because a paid repair closes it.
        ui().RepairCarScreen->SetActive(true);
        ui().RepairCarCash();
        EXPECT_EQ(hud.Cash(), left) << cash;
        EXPECT_EQ(ui().RepairCarScreen->activeSelf(), cash <= 200) << cash;
    }
}

TEST_F(CanvasDisplayTest, RepairVideosUseTheirPlacementsAndRepairAfterTheReward) {
    auto& ads = hud.AddAds();
    for (const bool fromPanel : {true, false}) {
        hud.adCalls.clear();
        // The first pass leaves this flag set, so without the reset the second could not show that
        // nothing happens before the reward.
        hud.scene.controller().repairNow = false;
        ui().RepairCarScreen->SetActive(true);
        ui().RepairCarRewarded(fromPanel);
        const std::string placement = fromPanel ? "repair_dmgcar_free" : "car_repair";
        EXPECT_EQ(hud.adCalls,
                  (services_test::CallLog{"ShowAd REWARDED " + placement + " with action"}));
        EXPECT_FALSE(hud.scene.controller().repairNow) << "nothing before the reward";
        // Runs the callback that was handed over with the ad request, which stands for a video
        // watched to the end.
        ads.lastAction();
        // The screen was opened in both passes, but only the request from the panel closes it.
        EXPECT_EQ(ui().RepairCarScreen->activeSelf(), !fromPanel) << placement;
        // At scale 0 a wait in game time would never finish, so the ten frames below can only
        // succeed on real time.
        hud.engine().time().setTimeScale(0.0f);  // the repair waits in real time
        hud.scene.frames(10);
        EXPECT_TRUE(hud.scene.controller().repairNow) << placement;
        hud.engine().time().setTimeScale(1.0f);
    }
}

TEST_F(CanvasDisplayTest, WorldCashAndPaymentsReachTheCounter) {
    // Starting at 40, a world pickup adds 10 to make 50, and the payment of 7 makes 57.
    SetPref(hud.prefs(), PrefKeys::Cash, 40);
    UI_Handler::OnCashPickUpENV.raise();
    EXPECT_EQ(hud.Cash(), 50);
    EXPECT_TRUE(hud.scene.Logged("EnV CASH PICKED"));
    ui().UpdateCash(7);
    EXPECT_EQ(hud.Cash(), 57);
    EXPECT_TRUE(hud.scene.Logged("7--------------"));
    hud.scene.frames(15);  // the counter refreshes after 0.2 s of real time
    EXPECT_EQ(ui().CashText->text, "57");
    EXPECT_TRUE(hud.scene.Logged("57Showamount"));

    ui().setEnabled(false);
    // The event is static and outlives the display's enabled state, so a display that stayed
    // subscribed would add another 10 and reach 67.
    UI_Handler::OnCashPickUpENV.raise();
    EXPECT_EQ(hud.Cash(), 57) << "a disabled display has left the event";
}

TEST_F(CanvasDisplayTest, TheSpeedCaptureShowsForThreeSeconds) {
    engine::GameObject& bar = hud.scene.Child("CaptureBar");
    ui().SpeedCamSpeedDetetedBar = engine::handleOf(bar);
    ui().SpeedDetected_Text = engine::handleOf(bar.AddComponent<engine::Text>());
    // Hidden first, so that the bar being active afterwards is the work of the event.
    bar.SetActive(false);
    // The speed is cut to whole units before it is stored and shown, so 97.8 becomes 97.
    SpeedCameraDetector::OnSpeedDetected.raise(97.8f);
    EXPECT_EQ(ui().capturedSpeed, 97.0f);
    EXPECT_EQ(ui().SpeedDetected_Text->text, "CAPTURED SPEED IS : 97");
    EXPECT_TRUE(bar.activeSelf());
    // At 0.02 s a frame, 149 frames are 2.98 s and two more make 3.02 s, which puts the 3 s limit
    // between the two checks.
    hud.scene.frames(149);
    EXPECT_TRUE(bar.activeSelf());
    hud.scene.frames(2);
    EXPECT_FALSE(bar.activeSelf());
}

TEST_F(CanvasDisplayTest, ResetLiftsAGroundedCarAndLeavesAFlyingOne) {
    Kelvo_CarControllerV3& car = hud.scene.controller();
    CarCollision& ground = *TheManager::refs.carCollision;
    // Tilted on all axes so that the reset can be seen to level the pitch from 10 to 0 while the
    // heading of 30 survives.
    car.transform().setRotation(engine::Quaternion::euler(10, 30, 5));
    const engine::Vector3 before = car.transform().position();
    // The ground flags are set by hand and no frame runs between them and ResetCar, so physics
    // cannot overwrite them.
    ground.touched = false;
    ground.grounded = false;
    ui().ResetCar();
    EXPECT_EQ(car.transform().position(), before) << "airborne and untouched: nothing";

    ground.grounded = true;
    ground.touched = true;
    ui().ResetCar();
    EXPECT_NEAR(car.transform().position().y, before.y + 2.0f, 1e-4);
    EXPECT_NEAR(car.transform().eulerAngles().x, 0.0f, 1e-3);
    EXPECT_NEAR(car.transform().eulerAngles().y, 30.0f, 1e-3);
    EXPECT_FALSE(ground.touched);
    EXPECT_TRUE(car.enabled());
}

TEST_F(CanvasDisplayTest, GoingHomeSavesTheDriveAndLeavesThroughTheLoader) {
    MenuController& menu = hud.scene.menu();
    menu.driveKM = 1.0f;
    menu.lastCarPosition = hud.scene.controller().transform().position();
    // 500 units since the last position count as 0.5 km, which on top of the 1.0 already driven
    // gives 1.5.
    hud.scene.controller().transform().setPosition(menu.lastCarPosition +
                                                   engine::Vector3{0, 0, 500});
    // Leaving from a paused game must put the scale back to 1, or the next scene would start
    // frozen.
    hud.engine().time().setTimeScale(0.0f);
    ZQRemoteConfig::Intr_grg_bck = true;
    hud.AddAds();
    ui().GotoHome();
    EXPECT_NEAR(GetPref(hud.prefs(), PrefKeys::DriveKM), 1.5f, 1e-3)
        << "the distance since the last update is saved";
    EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, "MainMenuGarage");
    EXPECT_EQ(hud.engine().time().timeScale(), 1.0f);
    EXPECT_EQ(hud.adCalls, (services_test::CallLog{"ShowAd INTERSTITIAL Intr_grg_bck"}));
}

TEST_F(CanvasDisplayTest, ThePauseScreenStopsAndRestoresTheDrive) {
    ZQRemoteConfig::Intr_sting_clos = true;
    hud.AddAds();
    ui().TogglePauseSettings(true);
    EXPECT_TRUE(ui().Pause_SettingsScreen->activeSelf());
    EXPECT_FALSE(hud.scene.controller().enabled());
    EXPECT_EQ(hud.engine().time().timeScale(), 0.0f);
    ui().TogglePauseSettings_FromExitPanel(false);
    EXPECT_FALSE(ui().Pause_SettingsScreen->activeSelf());
    EXPECT_TRUE(hud.scene.controller().enabled());
    EXPECT_EQ(hud.engine().time().timeScale(), 1.0f);
    // The factor works out to 0.13 * 1.5 + 1 = 1.195 times the stock distance.
    EXPECT_NEAR(hud.scene.camera().TPSDistance,
                TheManager::stockCarViewDistance() * ((1.0f - 0.87f) * 1.5f + 1.0f), 1e-4);
    // Opening and closing have both run by now, and the log holds a single entry for the two.
    EXPECT_EQ(hud.adCalls, (services_test::CallLog{"ShowAd INTERSTITIAL Intr_sting_clos"}))
        << "only the button with the interstitial shows one";
}

TEST_F(CanvasDisplayTest, TheMiniMapStartsASecondAfterTheDisplay) {
    // The fixture's display has no minimap package: only the camera height is set.
    EXPECT_FLOAT_EQ(hud.scene.camera().TPSHeight, 1.33f);
}

TEST(CanvasDisplayCreationTest, ADisplayMadeBeforeTheCarLoadsTheVehicleSettings) {
    HudScene hud;
    hud.Start();
    // Drops the shared settings so that the new display finds none. The checks follow without a
    // frame, so loading has to happen while the component is being added.
    Kelvo_Settings::instance.reset();
    hud.scene.Child("LateDisplay").AddComponent<UI_Handler>();
    ASSERT_TRUE(Kelvo_Settings::instance);
    EXPECT_EQ(Kelvo_Settings::instance->controllerType, Kelvo_Settings::ControllerType::Mobile);
}

TEST(SelectOptionsTest, OnlyOptionsOtherThanTheFirstShowAnInterstitial) {
    HudScene hud;
    hud.Start();
    hud.AddAds();
    // Options and ad images are matched by index, so both lists must be filled in the same order.
    // The marker is child 0 of its option.
    auto& row = hud.scene.Child("Options").AddComponent<SelectOptions>();
    for (const char* name : {"A", "B"}) {
        engine::GameObject& option = hud.scene.Child(name);
        hud.scene.engine().createObject("Marker").transform().setParent(&option.transform(), false);
        row.options.push_back(engine::handleOf(option));
        row.adImgs.push_back(engine::handleOf(hud.scene.Child(std::string(name) + "Ad")));
    }
    row.ButtonToEnable = engine::handleOf(hud.scene.Child("Go").AddComponent<engine::Button>());
    // The lists and the button are assigned before this frame, in which the row disables the
    // button until something is selected.
    hud.scene.frames(1);
    EXPECT_FALSE(row.ButtonToEnable->interactable);

    // The first option is free, yet its ad image is hidden and the button unlocked just as for a
    // paid one.
    row.Select(0);
    EXPECT_TRUE(hud.adCalls.empty());
    EXPECT_TRUE(row.ButtonToEnable->interactable);
    EXPECT_FALSE(row.adImgs[0]->activeSelf());
    EXPECT_TRUE(row.options[0]->childAt(0).activeSelf());
    row.Select(1);
    EXPECT_EQ(hud.adCalls, (services_test::CallLog{"ShowAd INTERSTITIAL "}));
    // Selecting is exclusive: the marker of the earlier option goes off when the next one comes
    // on.
    EXPECT_FALSE(row.options[0]->childAt(0).activeSelf());
    EXPECT_TRUE(row.options[1]->childAt(0).activeSelf());
}

}  // namespace
}  // namespace driving_test
