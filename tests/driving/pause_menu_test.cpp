/*
 * Checks the pause menu from pausing to resuming or leaving, together with the rewards it pays.
 * Pausing freezes game time, brings the driven distance up to date and copies stored preferences
 * into the sliders; moving a slider stores a mapped value and applies it, except for the camera
 * distance, which waits for the resume. The sliders call the menu by method name, so setting a
 * value in a test runs the real handler. Delays that must pass while the game is frozen count real
 * time. Rewards depend on whether the gameplay panel is active and on static timer state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/controls/accelerometer_input_setter.h"
#include "driving/controls/arrows_control_button.h"
#include "driving/controls/steering_wheel.h"
#include "driving/rewarded_ad_timer.h"
#include "engine/core/scenes.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/widgets.h"
#include "platform/sky/sky_clock.h"
#include "state/car/kelvo_camera.h"
#include "state/scene/scene_loader_manager.h"
#include "tests/driving/game_play_scene.h"

namespace driving_test {
namespace {

using engine::GameObject;

// The driving scene with the pause menu's panels, the six sliders bound to their operations
// (ranges as the shipped menu has them), the statistics and wallet labels and the music.
struct PauseScene {
    GamePlayScene scene;
    engine::Slider* music = nullptr;
    engine::Slider* camera = nullptr;
    engine::Slider* arrows = nullptr;
    engine::Slider* wheel = nullptr;
    engine::Slider* tilt = nullptr;
    engine::Slider* size = nullptr;
    engine::Text* drive = nullptr;
    engine::AudioSource* musicSource = nullptr;
    GameObject* pivot = nullptr;
    GameObject* renderPanel = nullptr;

    // The sky is handed over before Start, while the menu's own fields are filled after the scene
    // has run two frames. The panels that pausing should show begin hidden, so that finding them
    // active proves the pause did it.
    PauseScene() {
        GameObject& sky = scene.Child("Sky");
        sky.AddComponent<SkyClock>().hour = 17.5f;
        scene.manager().todSky = engine::handleOf(sky);
        scene.Start();
        scene.frames(2);
        MenuController& m = menu();
        m.gamePlayParent = engine::handleOf(scene.Child("GamePlay"));
        m.pauseParent = engine::handleOf(Hidden("Pause"));
        m.topBarParent = engine::handleOf(Hidden("TopBar"));
        renderPanel = &Hidden("RenderTexture");
        m.renderTexturePanel = engine::handleOf(*renderPanel);
        music = &Slider(m.audioVolumeSlider, "SetAudioVolume", 0.0f, 1.0f);
        camera = &Slider(m.cameraViewDistanceSlider, "SetCameraViewDistance", 0.0f, 1.0f);
        arrows = &Slider(m.arrowSensitivitySlider, "SetArrowSensitivity", 0.0f, 1.0f);
        wheel =
            &Slider(m.steeringWheelSensitivitySlider, "SetSteeringWheelSensitivity", 0.0f, 1.0f);
        tilt = &Slider(m.tiltSensitivitySlider, "SetTiltSensitivity", 0.0f, 1.0f);
        size = &Slider(m.guiSizeSlider, "SetGuiSizeValue", 0.0f, 1.6f);
        drive = &scene.Child("DriveLabel").AddComponent<engine::Text>();
        m.pauseDriveLabel = engine::handleOf(*drive);
        musicSource = &scene.Child("Music").AddComponent<engine::AudioSource>();
        m.musicAudioSource = engine::handleOf(*musicSource);
        pivot = &scene.Child("ControlsPivot");
        // The interface size is applied as a scale on these pivots; one is enough to read the
        // result back.
        m.guiScalePivots = {engine::handleOf(*pivot)};
        m.steeringWheelController =
            engine::handleOf(scene.Child("Wheel").AddComponent<SteeringWheel>());
    }
    MenuController& menu() { return scene.menu(); }
    engine::Prefs& prefs() { return scene.prefs(); }
    float Stored(const FloatPref& pref) { return GetPref(prefs(), pref); }
    // Makes a child that starts inactive, for panels and marks that the code under test has to
    // switch on.
    GameObject& Hidden(const std::string& name) {
        GameObject& o = scene.Child(name);
        o.SetActive(false);
        return o;
    }
    // Creates a slider and connects it to the menu operation named by op, the same way a saved
    // scene would. The range is set before the listener is added, so a change it causes cannot
    // reach the menu. The slider is also stored in the menu's field, which lets pausing write the
    // stored value into it.
    engine::Slider& Slider(engine::Handle<engine::Slider>& field, const char* op, float min,
                           float max) {
        auto& slider = scene.Child(op).AddComponent<engine::Slider>();
        slider.setRange(min, max);
        engine::PersistentListener bind;
        bind.target = engine::handleOf(static_cast<engine::Component&>(menu()));
        bind.method = op;
        slider.onValueChanged.addPersistent(bind);
        field = engine::handleOf(slider);
        return slider;
    }
};

TEST(PauseMenu, PauseShowsTheStoredSettingsAndStopsTheGame) {
    PauseScene p;
    MenuController& m = p.menu();
    // The sky's hour is saved to a static on the way into the pause, ahead of the other effects
    // checked below.
    m.PauseGame();
    EXPECT_TRUE(m.paused);
    EXPECT_FLOAT_EQ(TheManager::theGameHour, 17.5f);
    EXPECT_FLOAT_EQ(p.scene.engine().time().timeScale(), 0.0f);
    EXPECT_FALSE(p.scene.controller().enabled());
    EXPECT_TRUE(p.musicSource->mute);
    EXPECT_TRUE(m.pauseParent->activeSelf());
    EXPECT_TRUE(m.topBarParent->activeSelf());
    EXPECT_FALSE(m.gamePlayParent->activeSelf());
    EXPECT_FLOAT_EQ(p.music->value(), 1.0f);
    // A stored view distance of 1.0 is shown as 0.26. Together with 0.5 storing 1.12 in the next
    // test, this fits stored = 0.87 + 0.5 x slider: 0.87 + 0.13 = 1.0 and 0.87 + 0.25 = 1.12.
    EXPECT_NEAR(p.camera->value(), 0.26f, 1e-5f);
    // These three sliders show the stored value plus 0.5, so the stored default of 0 sits in the
    // middle and the range 0 to 1 stands for -0.5 to 0.5.
    for (engine::Slider* s : {p.arrows, p.wheel, p.tilt}) {
        EXPECT_FLOAT_EQ(s->value(), 0.5f);
    }
    // The size slider is shifted by 0.6 instead: stored 0 shows 0.6, and the right end 1.6 stores
    // 1.0.
    EXPECT_FLOAT_EQ(p.size->value(), 0.6f);
    // Showing them stored them again through their handlers: the round trip keeps them.
    EXPECT_NEAR(p.Stored(PrefKeys::CarViewDistanceMultiplier), 1.0f, 1e-5f);
    EXPECT_NEAR(p.Stored(PrefKeys::ArrowSensitivity), 0.0f, 1e-6f);
    EXPECT_NEAR(p.Stored(PrefKeys::GuiSizeMultiplier), 0.0f, 1e-6f);

    // The frozen picture: the panel after one frame, the camera off after two.
    engine::Camera& cam = *TheManager::refs.mainGamePlayCam;
    EXPECT_FALSE(p.renderPanel->activeSelf());
    // The order matters: the panel with the picture has to be up before the camera stops, or there
    // would be a frame with nothing to show. Both steps advance although the time scale is 0.
    p.scene.frames(1);
    EXPECT_TRUE(p.renderPanel->activeSelf());
    EXPECT_TRUE(cam.enabled());
    p.scene.frames(1);
    EXPECT_FALSE(cam.enabled());
}

TEST(PauseMenu, SlidersStoreAndApplyTheirMappingsAndResumeTakesTheCameraDistance) {
    PauseScene p;
    MenuController& m = p.menu();
    m.PauseGame();
    p.scene.frames(2);

    // One value passes through two mappings: slider 1.0 is stored as 0.5, and the buttons then
    // work with a sensitivity of 3.5.
    p.arrows->setValue(1.0f);
    EXPECT_FLOAT_EQ(p.Stored(PrefKeys::ArrowSensitivity), 0.5f);
    EXPECT_FLOAT_EQ(ArrowsControlButton::sensitivity, 3.5f);
    // The left end stores -0.5, and the wheel gets a large maximum angle of 1200, so a lower
    // sensitivity means more turning for the same steering.
    p.wheel->setValue(0.0f);
    EXPECT_FLOAT_EQ(p.Stored(PrefKeys::SteeringWheelSensitivity), -0.5f);
    EXPECT_FLOAT_EQ(m.steeringWheelController->maxAngle, 1200.0f);
    // Slider 0.9 stores 0.4, and the sensitivity in use is 1 plus that, 1.4.
    p.tilt->setValue(0.9f);
    EXPECT_NEAR(p.Stored(PrefKeys::TiltSensitivity), 0.4f, 1e-6f);
    EXPECT_NEAR(AccelerometerInputSetter::sensitivity, 1.4f, 1e-5f);
    // The largest size stores 1.0, which scales the pivot to 1.14 and not to 2; the stored number
    // is not the scale itself.
    p.size->setValue(1.6f);
    EXPECT_FLOAT_EQ(p.Stored(PrefKeys::GuiSizeMultiplier), 1.0f);
    EXPECT_NEAR(p.pivot->transform().localScale().x, 1.14f, 1e-5f);
    p.music->setValue(0.25f);
    EXPECT_FLOAT_EQ(p.Stored(PrefKeys::AudioVolume), 0.25f);
    EXPECT_FLOAT_EQ(p.musicSource->volume, 0.25f);
    Kelvo_Camera& chase = p.scene.camera();
    // Remembered so that the check below can show the slider storing its value without moving the
    // camera yet.
    const float distanceBefore = chase.TPSDistance;
    p.camera->setValue(0.5f);
    EXPECT_NEAR(p.Stored(PrefKeys::CarViewDistanceMultiplier), 1.12f, 1e-5f);
    EXPECT_FLOAT_EQ(chase.TPSDistance, distanceBefore) << "the camera takes it on resume";

    // The stored 1.12 is turned into separate factors here: the distance becomes 1.375 times its
    // stock value and the height 1.066 times. Both start from stock values, so repeated pauses do
    // not add up.
    m.PlayGame();
    EXPECT_NEAR(chase.TPSDistance, TheManager::stockCarViewDistance() * 1.375f, 1e-4f);
    EXPECT_NEAR(chase.TPSHeight, m.stockTpsHeight * 1.066f, 1e-4f);
    EXPECT_FLOAT_EQ(p.scene.engine().time().timeScale(), 1.0f);
    EXPECT_FALSE(p.musicSource->mute);
    EXPECT_FALSE(m.paused);
    EXPECT_TRUE(p.scene.controller().enabled());
    EXPECT_TRUE(TheManager::refs.mainGamePlayCam->enabled());
    EXPECT_FALSE(p.renderPanel->activeSelf());
    EXPECT_FALSE(m.pauseParent->activeSelf());
    EXPECT_TRUE(m.gamePlayParent->activeSelf());

    // The next pause shows what was stored.
    m.PauseGame();
    EXPECT_FLOAT_EQ(p.arrows->value(), 1.0f);
    EXPECT_FLOAT_EQ(p.wheel->value(), 0.0f);
    EXPECT_FLOAT_EQ(p.size->value(), 1.6f);
    // The stored 1.12 has to map back to 0.5, which shows that loading inverts what the slider's
    // handler did.
    EXPECT_NEAR(p.camera->value(), 0.5f, 1e-5f);
}

TEST(PauseMenu, TabsSwitchAndTheSettingsTabLoadsTheControlSliders) {
    PauseScene p;
    MenuController& m = p.menu();
    GameObject& general = p.scene.Child("General");
    GameObject& generalMark = p.scene.Child("GeneralMark");
    GameObject& settings = p.Hidden("Settings");
    GameObject& settingsMark = p.Hidden("SettingsMark");
    m.pauseGeneralParent = engine::handleOf(general);
    m.pauseGeneralActivatedSprite = engine::handleOf(generalMark);
    m.pauseSettingsParent = engine::handleOf(settings);
    m.pauseSettingsActivatedSprite = engine::handleOf(settingsMark);
    // Stored before the tab is opened, because opening it is what loads the control sliders: -0.25
    // + 0.5 = 0.25. The game is not paused in this test, so the values cannot come from PauseGame.
    SetPref(p.prefs(), PrefKeys::TiltSensitivity, -0.25f);
    m.OpenPauseSettings();
    EXPECT_FALSE(general.activeSelf());
    EXPECT_FALSE(generalMark.activeSelf());
    EXPECT_TRUE(settings.activeSelf());
    EXPECT_TRUE(settingsMark.activeSelf());
    EXPECT_FLOAT_EQ(p.tilt->value(), 0.25f);
    EXPECT_FLOAT_EQ(p.size->value(), 0.6f);
    m.OpenPauseGeneral();
    EXPECT_TRUE(general.activeSelf());
    EXPECT_TRUE(generalMark.activeSelf());
    EXPECT_FALSE(settings.activeSelf());
    EXPECT_FALSE(settingsMark.activeSelf());
}

TEST(PauseMenu, UnitsSwitchLabelsStatisticsAndTheStoredUnit) {
    // One row per unit: the operation to call and what the labels, the preference and the marks
    // must show afterwards.
    struct Case {
        void (MenuController::*use)();
        const char* drive;
        const char* speed;
        const char* distanceLabel;
        const char* speedLabel;
        const char* stored;
        const char* speedUnit;
        bool kmMarked;
    };
    // With 12.5 km driven, miles give 12.5 x 0.6214 = 7.77, and 100 km/h gives 62. Miles come
    // first and kilometres second, so the second row also checks switching back.
    const Case cases[] = {
        {&MenuController::UseMile, "7.77", "62", "MI", "MPH", "Mile", "MPH", false},
        {&MenuController::UseKM, "12.50", "100", "KM", "KPH", "KM", "KPH", true},
    };
    PauseScene p;
    MenuController& m = p.menu();
    auto& speed = p.scene.Child("Speed").AddComponent<engine::UiLabel>();
    m.speedlabel_Tmp = engine::handleOf(speed);
    auto& km = p.scene.Child("KmLabel").AddComponent<engine::UiLabel>();
    auto& kmh = p.scene.Child("KmhLabel").AddComponent<engine::UiLabel>();
    // The empty handles, last in one list and first in the other, check that a missing label is
    // passed over without ending the update.
    m.KMLabels = {engine::handleOf(km), {}};
    m.KMHLabels = {{}, engine::handleOf(kmh)};
    GameObject& kmButton = p.scene.Child("KmButton");
    GameObject& kmMark = p.scene.Child("KmMark");
    // The menu is given the buttons and not the marks, so it has to reach a mark as a child of its
    // button.
    kmMark.transform().setParent(&kmButton.transform(), false);
    GameObject& mileButton = p.scene.Child("MileButton");
    GameObject& mileMark = p.scene.Child("MileMark");
    mileMark.transform().setParent(&mileButton.transform(), false);
    m.kmButton = engine::handleOf(kmButton);
    m.mileButton = engine::handleOf(mileButton);
    m.driveKM = 12.5f;
    for (const Case& c : cases) {
        (m.*c.use)();
        // The speed is set right before Update is called by hand, with no frame in between for the
        // controller to change it.
        p.scene.controller().speed = 100.0f;
        m.Update();
        EXPECT_EQ(p.drive->text, c.drive);
        EXPECT_EQ(speed.text, c.speed);
        EXPECT_EQ(km.text, c.distanceLabel);
        EXPECT_EQ(kmh.text, c.speedLabel);
        EXPECT_EQ(GetPref(p.prefs(), PrefKeys::DistanceUnit), c.stored);
        EXPECT_EQ(TheManager::currentSpeedUnit, c.speedUnit);
        EXPECT_EQ(kmMark.activeSelf(), c.kmMarked);
        EXPECT_EQ(mileMark.activeSelf(), !c.kmMarked);
    }
}

TEST(PauseMenu, TheDrivenDistanceIsBroughtUpToDateBeforeThePauseAndEveryExitSavesIt) {
    PauseScene p;
    MenuController& m = p.menu();
    // The stored total already holds earlier driving, so the checks below compare against this
    // starting value plus what the test adds.
    const float started = m.startedDriveKM;
    engine::Transform& car = p.scene.car().transform();
    // Moves the car 500 m without running a frame, so the pause itself has to count the distance:
    // 500 m is 0.50 km.
    car.setPosition(car.position() + engine::Vector3{0, 0, 500});
    m.PauseGame();
    EXPECT_EQ(p.drive->text, "0.50") << "the first pause of a visit shows what was driven";
    EXPECT_NEAR(p.Stored(PrefKeys::DriveKM), started + 0.5f, 1e-3f);
    m.PlayGame();
    EXPECT_NEAR(m.driveKM, 0.5f, 1e-3f) << "the resume adds nothing more";

    struct Exit {
        void (MenuController::*button)();
        std::string target;
    };
    // The restart has to name the scene that is active now, so the name is copied before an exit
    // button is pressed.
    const Exit exits[] = {
        {&MenuController::BackToGarageButton, "MainMenuGarage"},
        {&MenuController::RestartGameButton, p.scene.engine().scenes().activeName()}};
    float total = 0.5f;
    for (const Exit& e : exits) {
        // Another 300 m, or 0.3 km, per exit: the total is 0.8 after the first and 1.1 after the
        // second.
        car.setPosition(car.position() + engine::Vector3{300, 0, 0});
        total += 0.3f;
        m.PauseGame();
        // A placeholder name, set again for each exit, so that the name left by the previous one
        // cannot pass for this one's.
        SceneLoaderManager::sceneNameToLoad = "none yet";
        (m.*e.button)();
        // Checked before a frame runs, so the distance must be saved when the button is pressed
        // and not when the delay ends.
        EXPECT_NEAR(p.Stored(PrefKeys::DriveKM), started + total, 2e-3f);
        // The leave waits 0.3 s of real time, then restores game time for the Loader.
        p.scene.frames(10, 0.02f);
        EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, "none yet");
        EXPECT_FLOAT_EQ(p.scene.engine().time().timeScale(), 0.0f);
        p.scene.frames(6, 0.02f);
        EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, e.target);
        EXPECT_FLOAT_EQ(p.scene.engine().time().timeScale(), 1.0f);
        // Clears the paused state, so that the next exit begins from a running game.
        m.PlayGame();
    }
}

TEST(PauseRewards, OnlyTheFirstTimerStartArmsTheRewardAndThePauseRewardPaysOnce) {
    PauseScene p;
    MenuController& m = p.menu();
    GameObject& buttonObject = p.scene.Child("RewardButton");
    auto& image = buttonObject.AddComponent<engine::Image>();
    auto& button = buttonObject.AddComponent<engine::Button>();
    // The button starts unusable and empty, so the checks after the frame show that the timer's
    // start changed both.
    button.interactable = false;
    image.fillAmount = 0.0f;
    GameObject& ready = p.Hidden("Ready");
    ready.transform().setParent(&buttonObject.transform(), false);
    auto& timer = buttonObject.AddComponent<RewardedAdTimer>();
    timer.sprite = engine::handleOf(image);
    timer.button = engine::handleOf(button);
    m.rewardedVideoButton = engine::handleOf(image);
    GameObject& ask = p.scene.Child("AskRewarded");
    m.askRewardedParent = engine::handleOf(ask);
    auto& cash = p.scene.Child("CashLabel").AddComponent<engine::Text>();
    m.cashLabel = engine::handleOf(cash);
    SetPref(p.prefs(), PrefKeys::Cash, 2500);
    p.scene.frames(1);
    // The count and the value are static and shared by all timers, so this check needs the count
    // to be zero when the test begins.
    EXPECT_EQ(RewardedAdTimer::opened, 1);
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 1.0f);
    EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
    EXPECT_TRUE(button.interactable);
    EXPECT_TRUE(ready.activeSelf());

    // Pausing hides the gameplay panel, and that makes GiveReward take the pause menu's path,
    // which uses up the timer value.
    m.PauseGame();
    m.GiveReward();
    // The reward is 1000 on top of 2500. This label is written with thousands separators.
    EXPECT_EQ(GetPref(p.prefs(), PrefKeys::Cash), 3500);
    EXPECT_EQ(cash.text, "3,500");
    EXPECT_FALSE(image.enabled());
    EXPECT_FALSE(ask.activeSelf());
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 0.0f);

    // Shown again to check that a call which pays nothing still closes the question; the value of
    // 0 left by the first reward blocks the payment.
    ask.SetActive(true);
    m.GiveReward();
    EXPECT_EQ(GetPref(p.prefs(), PrefKeys::Cash), 3500) << "the second pays nothing";
    EXPECT_FALSE(ask.activeSelf());

    // A timer started later (a later visit) does not arm it again.
    GameObject& later = p.scene.Child("LaterButton");
    // Its start raises the count to 2, and a count above 1 leaves the value at 0, so revisiting
    // the scene does not hand out another reward.
    later.AddComponent<RewardedAdTimer>();
    p.scene.frames(1);
    EXPECT_EQ(RewardedAdTimer::opened, 2);
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 0.0f);
}

TEST(PauseRewards, TheDrivingScreensButtonIsHiddenAndRemembered) {
    PauseScene p;
    MenuController& m = p.menu();
    GameObject& gameplayButton = p.scene.Child("GameplayReward");
    m.rewardedVideoGameplayButtonObject = engine::handleOf(gameplayButton);
    auto& diamonds = p.scene.Child("Diamonds").AddComponent<engine::Text>();
    m.diamondLabel = engine::handleOf(diamonds);
    RewardedAdTimer::value = 1.0f;
    SetPref(p.prefs(), PrefKeys::Diamond, 3);

    m.GiveReward_2();  // driving: the top bar is not refreshed
    EXPECT_EQ(GetPref(p.prefs(), PrefKeys::Diamond), 4);
    EXPECT_FALSE(gameplayButton.activeSelf());
    EXPECT_TRUE(TheManager::rewardedGameplayWatched);
    // The label was never written, although the stored count went from 3 to 4.
    EXPECT_EQ(diamonds.text, "");

    // The same call now counts as coming from the pause menu, so the label is refreshed with the
    // new total of 5.
    m.gamePlayParent->SetActive(false);  // the pause menu's button
    m.GiveReward_2();
    EXPECT_EQ(GetPref(p.prefs(), PrefKeys::Diamond), 5);
    EXPECT_EQ(diamonds.text, "5");

    // The flag and the button are put back to their unused state, so that the checks below can be
    // met by GiveReward alone and not by the earlier GiveReward_2.
    TheManager::rewardedGameplayWatched = false;
    gameplayButton.SetActive(true);
    m.gamePlayParent->SetActive(true);
    SetPref(p.prefs(), PrefKeys::Cash, 0);
    m.GiveReward();
    EXPECT_EQ(GetPref(p.prefs(), PrefKeys::Cash), 1000);
    EXPECT_FALSE(gameplayButton.activeSelf());
    EXPECT_TRUE(TheManager::rewardedGameplayWatched);
    // While driving, GiveReward pays and hides the button but leaves the timer value at 1, unlike
    // the paused call in the test before.
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 1.0f) << "only the pause menu's reward uses it up";
}

TEST(PauseMenu, MapPanelSettlesInRealTimeAndMoreAppsOpensTheSetAddress) {
    PauseScene p;
    MenuController& m = p.menu();
    GameObject& map = p.scene.Child("Map");
    auto& centre = map.AddComponent<engine::UiCenterOnChild>();
    auto& scroll = map.AddComponent<engine::UiScrollView>();
    m.mapPanel = engine::handleOf(map);
    // Paused first so that the time scale is 0 and the routine has to count real time to finish.
    m.PauseGame();
    m.StartRoutine(m.UiCenterMap());
    // After 6 x 0.02 = 0.12 s the centring is still at work; after 16 frames, 0.32 s, it has
    // switched itself off and left the scroll view its momentum.
    p.scene.frames(6, 0.02f);
    EXPECT_TRUE(centre.enabled());
    p.scene.frames(10, 0.02f);
    EXPECT_FALSE(centre.enabled());
    EXPECT_FLOAT_EQ(scroll.momentumAmount, 20.0f);

    engine::ApplicationInfo& app = p.scene.engine().application();
    // Earlier records are dropped, so that the list compared below holds what OpenMoreapps opened.
    app.clearRecords();
    m.OpenMoreapps();
    EXPECT_TRUE(app.openedUrls().empty()) << "no address set: nothing opens";
    m.moreAppsUrl = "https://example.org/developer";
    m.OpenMoreapps();
    EXPECT_EQ(app.openedUrls(), std::vector<std::string>{"https://example.org/developer"});
}

}  // namespace
}  // namespace driving_test
