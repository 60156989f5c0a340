/*
 * Checks how the menu moves the game camera between the chase, hood, inside and cinematic views,
 * and the navigation arrow and the delayed camera switch-off. Each test starts its own scene,
 * calls the menu, runs frames where the effect needs time and then looks at the camera's parent,
 * which tells the view: an anchor on the car, a cinematic point, or none in the chase view. The
 * scene publishes its objects through TheManager's static references, so a scene must be started
 * before they are used.
 */
#include <gtest/gtest.h>

#include <set>

#include "driving/nav_arrow.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "state/car/car_part_holders.h"
#include "tests/driving/game_play_scene.h"

namespace driving_test {
namespace {

using Mode = Kelvo_Camera::CameraMode;

// Runs one frame after the start, so first-frame set-up is done before a test acts.
struct Started {
    GamePlayScene scene;
    Started() {
        scene.Start();
        scene.frames(1);
    }
    // Dereferences the shared reference, which is valid after the constructor has started the
    // scene.
    CarKeeper& keeper() { return *TheManager::refs.carKeeper; }
};

TEST(CameraButton, AlternatesChaseAndHoodViewsWithAClickEachTime) {
    Started s;
    RecordingMenu& menu = s.scene.menu();
    auto& click = s.scene.Child("Click").AddComponent<engine::AudioSource>();
    menu.clickAudioSource = engine::handleOf(click);
    Kelvo_Camera& camera = s.scene.camera();
    CarKeeper& keeper = s.keeper();
    // Switches the inside anchor on first, so that finding it off later proves the change to the
    // hood view did it.
    keeper.insideCameraTransform->gameObject().SetActive(true);

    menu.ChangeCamera();
    EXPECT_EQ(menu.currentCameraMode, "Hood");
    EXPECT_EQ(menu.currentCameraModeNumber, 1);
    EXPECT_EQ(camera.cameraMode, Mode::FPS);
    EXPECT_EQ(camera.transform().parent(), keeper.hoodCameraTransform.get());
    EXPECT_EQ(camera.transform().localPosition(), (engine::Vector3{0, 0, 3}));
    EXPECT_EQ(camera.transform().localRotation(), engine::Quaternion::identity());
    EXPECT_TRUE(keeper.hoodCameraTransform->gameObject().activeSelf());
    EXPECT_FALSE(keeper.insideCameraTransform->gameObject().activeSelf());
    EXPECT_FALSE(keeper.wheelTransforms->activeSelf());
    // The camera's own update also moves it, so a parent set once by the button could be lost on a
    // later frame.
    s.scene.frames(5);  // the rig's own step leaves it on the anchor
    EXPECT_EQ(camera.transform().parent(), keeper.hoodCameraTransform.get());

    menu.ChangeCamera();
    EXPECT_EQ(menu.currentCameraMode, "TPS");
    EXPECT_EQ(menu.currentCameraModeNumber, 0);
    EXPECT_EQ(camera.cameraMode, Mode::TPS);
    EXPECT_EQ(camera.transform().parent(), nullptr);
    EXPECT_TRUE(keeper.wheelTransforms->activeSelf());
    // Two presses give two sounds. This check stops the test before the list is indexed.
    ASSERT_EQ(click.oneShots().size(), 2u);
    EXPECT_EQ(click.oneShots()[0].clip, menu.generalClick);
}

TEST(CameraButton, InsideViewHangsOnTheInsideAnchor) {
    Started s;
    s.scene.menu().UseInsideCamera();
    EXPECT_EQ(s.scene.menu().currentCameraMode, "Inside");
    // The inside view uses the same parenting as the hood view but another anchor, and the hood
    // anchor must be off.
    EXPECT_EQ(s.scene.camera().transform().parent(), s.keeper().insideCameraTransform.get());
    EXPECT_FALSE(s.keeper().hoodCameraTransform->gameObject().activeSelf());
}

// A camera points object with `count` children, published as the car assembly does.
engine::GameObject& Points(GamePlayScene& scene, int count) {
    // Points are made and attached in order, so child i has sibling index i, which the test of the
    // last point relies on. They stand 5 units apart.
    engine::GameObject& points = scene.engine().createObject("CinematicPoints");
    for (int i = 0; i < count; ++i) {
        engine::GameObject& p = scene.engine().createObject("Point" + std::to_string(i));
        p.transform().setParent(&points.transform(), false);
        p.transform().setLocalPosition({static_cast<float>(i) * 5.0f, 1.0f, 0.0f});
    }
    TheManager::refs.cinematicCameraPositionsParent = engine::handleOf(points);
    return points;
}

TEST(CinematicView, NeverUsesTheLastPointAndKeepsItsFadeOneRealSecond) {
    Started s;
    RecordingMenu& menu = s.scene.menu();
    // Five points have indexes 0 to 4, so 0 to 3 may be used and 4 may not.
    engine::GameObject& points = Points(s.scene, 5);
    engine::GameObject& fade = s.scene.Child("CinematicFade");
    fade.SetActive(false);
    menu.finishedEventCinematicFade = engine::handleOf(fade);
    menu.UseCinematicCamera();
    EXPECT_EQ(menu.currentCameraMode, "Cinematic");
    EXPECT_TRUE(menu.usingCinematicCamera);
    std::set<int> used;
    for (int i = 0; i < 1000; ++i) {
        engine::Transform* parent = s.scene.camera().transform().parent();
        // The camera must hang on a point here, as the next line reads its sibling index.
        ASSERT_TRUE(parent);
        used.insert(parent->siblingIndex());
        menu.StartRoutine(menu.ChangeCinematicCameraPosition());
        // Paused: the fade still lifts after one second of real time.
        s.scene.engine().time().setTimeScale(0.0f);
        // At 0.02 s a frame, 49 and then 2 more frames stop just before and just after one second.
        // The camera must still be on its old point at the first stop, and the fade object must be
        // on at the second.
        s.scene.frames(49);
        ASSERT_EQ(s.scene.camera().transform().parent(), parent);
        s.scene.frames(2);
        ASSERT_TRUE(fade.activeSelf());
        menu.DisableCinematicFade();
    }
    EXPECT_EQ(used.count(4), 0u);
    // All four allowed points must have come up over the 1000 rounds, which rules out a choice
    // stuck on a few of them.
    EXPECT_EQ(used.size(), 4u);
    EXPECT_TRUE(points.activeSelf());
}

TEST(CinematicView, FewerThanTwoPointsIsAnErrorAndChangesNothing) {
    // As the last point is never used, one point leaves 1 - 1 = 0 to choose from, the same as
    // none. Each count gets a new scene, so the error of the first cannot satisfy the second.
    for (int count : {0, 1}) {
        Started s;
        Points(s.scene, count);
        s.scene.menu().UseCinematicCamera();
        s.scene.menu().StartRoutine(s.scene.menu().ChangeCinematicCameraPosition());
        s.scene.frames(60);
        EXPECT_EQ(s.scene.menu().currentCameraMode, "TPS") << count;
        EXPECT_EQ(s.scene.camera().transform().parent(), nullptr);
        EXPECT_TRUE(s.scene.engine().log().containsSubstring(engine::LogLevel::Error,
                                                             "cinematic camera points"));
    }
}

TEST(NavigationArrow, RidesAboveTheCarAndPointsAtItsTarget) {
    Started s;
    engine::GameObject& target = s.scene.engine().createObject("Target");
    target.transform().setPosition({0.0f, 2.6f, 100.0f});
    engine::Transform& car = s.scene.car().transform();
    s.scene.menu().InstantiateNavArrow(engine::handleOf(target.transform()), engine::handleOf(car));
    ASSERT_TRUE(s.scene.menu().navArrow);
    s.scene.frames(1);
    engine::Transform& arrow = s.scene.menu().navArrow->transform();
    EXPECT_NEAR((arrow.position() - (car.position() + engine::Vector3{0, 2, 0})).magnitude(), 0.0f,
                1e-3f);
    // The direction is taken from the arrow, 2 units above the car, and not from the car. A dot
    // product above 0.999 allows about 2.5 degrees of error.
    const engine::Vector3 to = (target.transform().position() - arrow.position()).normalized();
    EXPECT_GT(engine::Vector3::dot(arrow.forward(), to), 0.999f);
}

TEST(DisableMainCamera, SwitchesTheCameraOffAfterRealTime) {
    Started s;
    engine::Camera& cam = *TheManager::refs.mainGamePlayCam;
    s.scene.menu().StartRoutine(s.scene.menu().DisableMainCamera(0.5f));
    s.scene.engine().time().setTimeScale(0.0f);
    // With game time stopped, 20 frames of 0.02 s make 0.4 s of real time, short of the 0.5 s
    // delay; the 6 after them bring it to 0.52 s.
    s.scene.frames(20);
    EXPECT_TRUE(cam.enabled());
    s.scene.frames(6);
    EXPECT_FALSE(cam.enabled());
}

}  // namespace
}  // namespace driving_test
