/*
 * Each test fills in a GamePlayScene first: saved preferences, the menu's handles to child
 * objects, a level or a car ID. Start() carries these into the controls, camera, audio and
 * managers, and the checks read the result from the objects and from statics such as
 * MenuController::instance and TheManager::refs. What the start reads must therefore be set before
 * it is called. Delayed work is reached by running frames afterwards, at 0.02 s a frame.
 */
#include <gtest/gtest.h>

#include "driving/controls/accelerometer_input_setter.h"
#include "driving/controls/arrows_control_button.h"
#include "driving/controls/steering_wheel.h"
#include "engine/media/audio/audio_source.h"
#include "platform/traffic/traffic_stand_ins.h"
#include "state/car/mesh_shadow_editor.h"
#include "state/car/stock_car_properties.h"
#include "tests/driving/game_play_scene.h"

namespace driving_test {
namespace {

TEST(DrivingSceneStart, SavedSettingsShapeControlsCameraAndDisplay) {
    GamePlayScene scene;
    engine::Prefs& p = scene.prefs();
    SetPref(p, PrefKeys::SelectedController, 1);
    SetPref(p, PrefKeys::SteeringWheelSensitivity, 0.5f);
    SetPref(p, PrefKeys::TiltSensitivity, -0.5f);
    SetPref(p, PrefKeys::GuiSizeMultiplier, 1.0f);
    SetPref(p, PrefKeys::AudioVolume, 0.4f);
    SetPref(p, PrefKeys::CurrentGearShiftingType, 1);
    RecordingMenu& menu = scene.menu();
    engine::GameObject& arrows = scene.Child("Arrows");
    engine::GameObject& wheel = scene.Child("Wheel");
    // The parents begin in the opposite state to the one mode 1 should leave: wheel off, arrows
    // and tilt on. A start that ignored the preference would fail all three checks.
    wheel.SetActive(false);
    engine::GameObject& tilt = scene.Child("Tilt");
    engine::GameObject& gears = scene.Child("Gears");
    gears.SetActive(false);
    menu.arrowsControllerParent = engine::handleOf(arrows);
    menu.steeringControllerParent = engine::handleOf(wheel);
    menu.tiltControllerParent = engine::handleOf(tilt);
    menu.manualGearShiftingParent = engine::handleOf(gears);
    menu.steeringWheelController =
        engine::handleOf(scene.Child("SteeringWheel").AddComponent<SteeringWheel>());
    for (const char* name : {"Controls", "Buttons"}) {
        menu.guiScalePivots.push_back(engine::handleOf(scene.Child(name)));
    }
    menu.musicAudioSource =
        engine::handleOf(scene.Child("Music").AddComponent<engine::AudioSource>());
    menu.eventLevel = 14;
    const engine::GameObject& carTemplate =
        *scene.engine().resources().loadObject("CarPrefabs/010_Car");
    // The expected camera values are built from the car template's own figures, so changing the
    // asset does not break the test, while changing the scale factors does.
    const float stockHeight = carTemplate.component<Kelvo_CameraConfig>()->height;
    const float stockDistance = carTemplate.component<StockCarProperties>()->stockCarViewDistance;

    scene.Start();

    EXPECT_FALSE(arrows.activeSelf());
    EXPECT_TRUE(wheel.activeSelf());
    EXPECT_FALSE(tilt.activeSelf());
    EXPECT_FLOAT_EQ(ArrowsControlButton::sensitivity, 2.0f);
    // Steering is the wheel's angle divided by this limit, so a higher sensitivity means a smaller
    // angle: 0.5 gives 1200 / 7 = 171.4286 degrees for full lock.
    EXPECT_NEAR(menu.steeringWheelController->maxAngle, 171.4286f, 1e-3f);
    EXPECT_NEAR(AccelerometerInputSetter::sensitivity, 0.05f, 1e-6f);
    for (const auto& pivot : menu.guiScalePivots) {
        // Both pivots must be scaled. A stored size of 1 adds 14 percent; it is not the scale
        // itself.
        EXPECT_NEAR(pivot->transform().localScale().x, 1.14f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(menu.musicAudioSource->volume, 0.4f);
    EXPECT_NEAR(scene.camera().TPSDistance, stockDistance * 1.195f, 1e-4f);
    EXPECT_NEAR(scene.camera().TPSHeight, stockHeight * 1.03f, 1e-4f);
    EXPECT_FALSE(Kelvo_Settings::Instance()->useAutomaticGear);
    EXPECT_TRUE(gears.activeSelf());
    EXPECT_EQ(menu.eventLevelNoZero, 10);
    EXPECT_EQ(menu.currentCameraMode, "TPS");
    EXPECT_EQ(menu.currentCameraModeNumber, 0);
    EXPECT_FALSE(menu.headLightsOn);
    EXPECT_EQ(TheManager::currentScene, "Gameplay");
    EXPECT_EQ(MenuController::instance.get(), &menu);
    EXPECT_EQ(TheManager::refs.menuController.get(), &menu);
    EXPECT_EQ(menu.gpm.get(), &scene.manager());
    // The controller's creation saw the car that the set-up built just before it.
    EXPECT_EQ(menu.kelvoController.get(), &scene.controller());
    // The start removes the shadow editor from the car. Removal may still be queued when Start()
    // returns, so a component marked for destruction passes as well as an absent one.
    auto shadows = scene.car().component<MeshShadowEditor>();
    EXPECT_TRUE(!shadows || shadows->destroyPending());
    EXPECT_EQ(scene.dispatcher().menuController.get(), &menu);
    EXPECT_EQ(scene.dispatcher().kelvoController.get(), &scene.controller());
    EXPECT_FLOAT_EQ(MenuController::defMinFOV, scene.camera().TPSMinimumFOV);
    EXPECT_FLOAT_EQ(MenuController::defMaxFOV, scene.camera().TPSMaximumFOV);
    EXPECT_EQ(menu.crashHumanClips.size(), 2u);
    EXPECT_TRUE(menu.generalClick);
    EXPECT_TRUE(scene.manager().cashParent);
    EXPECT_EQ(TheManager::refs.mainGamePlayCam.get(), scene.camera().cam.get());
}

TEST(DrivingSceneStart, EventLevelIsClampedAndUnknownControlModeLeavesTheScene) {
    struct Case {
        int eventLevel;
        int noZero;
        int selected;
        bool arrows, wheel, tilt;
    };
    // 5 and -1 match no control mode, so the parents keep the states set in the loop: arrows on,
    // wheel off, tilt on. Mode 2 leaves tilt alone on and mode 0 arrows alone. Levels 0 and 14
    // fall outside 1 to 10 and move to the nearer end; 7 and 3 pass unchanged.
    const Case cases[] = {
        {0, 1, 5, true, false, true},
        {14, 10, -1, true, false, true},
        {7, 7, 2, false, false, true},
        {3, 3, 0, true, false, false},
    };
    for (const Case& c : cases) {
        GamePlayScene scene;
        SetPref(scene.prefs(), PrefKeys::SelectedController, c.selected);
        RecordingMenu& menu = scene.menu();
        engine::GameObject& arrows = scene.Child("Arrows");
        engine::GameObject& wheel = scene.Child("Wheel");
        wheel.SetActive(false);
        engine::GameObject& tilt = scene.Child("Tilt");
        menu.arrowsControllerParent = engine::handleOf(arrows);
        menu.steeringControllerParent = engine::handleOf(wheel);
        menu.tiltControllerParent = engine::handleOf(tilt);
        menu.eventLevel = c.eventLevel;
        scene.Start();
        EXPECT_EQ(menu.eventLevelNoZero, c.noZero) << c.eventLevel;
        EXPECT_EQ(arrows.activeSelf(), c.arrows) << c.selected;
        EXPECT_EQ(wheel.activeSelf(), c.wheel) << c.selected;
        EXPECT_EQ(tilt.activeSelf(), c.tilt) << c.selected;
    }
}

TEST(DrivingSceneStart, EveryVisitIsCountedAndTheCarIsBuiltOnTheFourthToo) {
    // The stored count is the number of earlier visits, so 3 makes this the fourth one and the
    // count must read 4 afterwards, with the car built as on the others.
    for (int before : {0, 2, 3, 4}) {
        GamePlayScene scene;
        SetPref(scene.prefs(), PrefKeys::FreeroamOpenedCountForAd, before);
        TheManager::currentCarID = "020";  // the garage's last car; the saved one is built
        scene.Start();
        EXPECT_EQ(GetPref(scene.prefs(), PrefKeys::FreeroamOpenedCountForAd), before + 1);
        EXPECT_TRUE(TheManager::refs.carObject) << before + 1;
        EXPECT_TRUE(scene.Logged("020-_Sfsnf010"));
        EXPECT_EQ(TheManager::currentCarID, "010");
    }
}

TEST(DrivingSceneStart, FrameRateAndTrafficStartAfterOneAndAHalfSeconds) {
    GamePlayScene scene;
    TrafficSystem& traffic = scene.Child("Traffic").AddComponent<TrafficSystem>();
    scene.manager().trafficComponent = engine::handleOf(traffic);
    scene.Start();
    scene.frames(70);  // 1.4 s
    EXPECT_EQ(scene.engine().time().targetFrameRate(), -1);
    EXPECT_FALSE(traffic.started);
    // 76 frames in all make 1.52 s, just past the 1.5 s delay.
    scene.frames(6);
    EXPECT_EQ(scene.engine().time().targetFrameRate(), 60);
    EXPECT_TRUE(scene.Logged("SETTING FRAMERATE"));
    // The count would show a second start, which the started flag alone would hide.
    EXPECT_EQ(traffic.startCount, 1);
    // Traffic is given the camera's transform as its player, not the car's.
    EXPECT_EQ(traffic.player.get(), &scene.camera().transform());
}

TEST(DrivingSceneStart, MusicLoopsAfterATenthOfASecondAndTheRenderPanelHides) {
    GamePlayScene scene;
    RecordingMenu& menu = scene.menu();
    menu.musicAudioSource =
        engine::handleOf(scene.Child("Music").AddComponent<engine::AudioSource>());
    menu.musicClip = scene.engine().resources().load<engine::AudioClip>("Audios/GeneralClick");
    engine::GameObject& panel = scene.Child("RenderTexturePanel");
    menu.renderTexturePanel = engine::handleOf(panel);
    scene.Start();
    EXPECT_FALSE(menu.musicAudioSource->isPlaying());
    EXPECT_TRUE(panel.activeSelf());
    // Seven frames are 0.14 s, past the 0.1 s delay; five would land right on it.
    scene.frames(7);
    EXPECT_TRUE(menu.musicAudioSource->isPlaying());
    // Without loop the music would stop at the end of its clip, even though it is playing here.
    EXPECT_TRUE(menu.musicAudioSource->loop);
    EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace driving_test
