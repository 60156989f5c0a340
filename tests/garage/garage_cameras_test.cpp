/*
 * Checks two camera behaviours against a running garage scene: the orbit camera that frames an
 * anchor around a target, and the showroom pivot that a drag turns. Each test opens its own
 * GarageScene, and the orbit tests then add an OrbitRig, whose anchors are placed before the first
 * frame so that the controller works from them. Input goes through the media injector, with frames
 * run between a press, a move and a lift so that the components see each of them. Easing is
 * checked by running enough frames and comparing within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/math/quaternion.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "garage/camera_rotate_around_object.h"
#include "garage/garage_camera_controller.h"
#include "garage_scene.h"

namespace {

using engine::Vector3;
using garage_test::GarageScene;

// A customisation camera made in code around a target at (0, 0.5, 0).
struct OrbitRig {
    // Build the rig after Open() and before the frames that should use it. The selection anchor is
    // left where it was created, so a test that depends on its place must set it. The raw pointers
    // belong to the engine's objects and are valid only while the scene lives.
    explicit OrbitRig(GarageScene& s) {
        engine::Engine& e = s.engine();
        target = &e.createObject("Target").transform();
        target->setPosition({0, 0.5f, 0});
        selection = &e.createObject("Selection").transform();
        tires = &e.createObject("Tires").transform();
        tires->setPosition({2, 0.5f, 1});
        engine::GameObject& cam = e.createObject("Cam");
        cam.AddComponent<engine::Camera>();
        controller = &cam.AddComponent<GarageCameraController>();
        controller->Cam = cam.component<engine::Camera>();
        controller->carTarget = engine::handleOf(*target);
        controller->selectionAnchor = engine::handleOf(*selection);
        controller->tiresAnchor = engine::handleOf(*tires);
    }
    engine::Transform* target;
    engine::Transform* selection;
    engine::Transform* tires;
    GarageCameraController* controller;
};

TEST(GarageCamera, AnAnchorOnTheTargetFramesTheCarFromBehindAndAbove) {
    GarageScene s;
    s.Open();
    OrbitRig rig(s);
    rig.selection->setPosition(rig.target->position());
    s.frames(1);
    GarageCameraController& c = *rig.controller;
    // The framing seen here is 1.5 above and 5 behind the target: the distance is sqrt(1.5² + 5²)
    // = 5.2202 and the pitch is atan(1.5 / 5) = 16.699 degrees. Added to the target's height of
    // 0.5, this gives the orbit y of 2.0 checked below.
    EXPECT_NEAR(c.distance, 5.2202f, 1e-3f);
    EXPECT_NEAR(c.pitch, 16.699f, 1e-2f);
    EXPECT_NEAR(c.yaw, 0.0f, 1e-3f);
    EXPECT_TRUE(c.isTransitioningToOrbit);
    const Vector3 orbit = c.OrbitPosition();
    EXPECT_NEAR(orbit.y, 2.0f, 1e-3f);
    EXPECT_NEAR(orbit.z, -5.0f, 1e-3f);

    // The camera flies there and the transition ends within 0.05.
    s.frames(120);
    EXPECT_FALSE(c.isTransitioningToOrbit);
    EXPECT_LT((c.transform().position() - orbit).magnitude(), 0.05f);
}

TEST(GarageCamera, ASnappedOrbitIsTakenAtOnceAndAnEasedOneOnlyPartWay) {
    for (bool snap : {true, false}) {
        SCOPED_TRACE(snap);
        GarageScene s;
        s.Open();
        OrbitRig rig(s);
        rig.selection->setPosition({0, 1.5f, -4});
        s.frames(1);
        GarageCameraController& c = *rig.controller;
        // The anchor gives an orbit radius of sqrt(1² + 4²), about 4.12, and this start is about
        // 14.4 from the target. So at least 10 units remain to any point of the orbit, and an
        // eased step must leave more than 1 of them.
        c.transform().setPosition({10, 3, 10});
        c.yaw = 90.0f;
        c.ApplyOrbit(snap);
        const float left = (c.transform().position() - c.OrbitPosition()).magnitude();
        if (snap) {
            EXPECT_LT(left, 1e-4f);
            const Vector3 view = c.transform().rotation() * Vector3::forward();
            const Vector3 toTarget = (rig.target->position() - c.OrbitPosition()).normalized();
            // A dot product above 0.9999 means the view points within about 0.8 degrees of the
            // target, so the snap covers the rotation as well as the position.
            EXPECT_GT(Vector3::dot(view, toTarget), 0.9999f);
        } else {
            EXPECT_GT(left, 1.0f);
        }
    }
}

TEST(GarageCamera, ModesPickTheirFramingAndAnUnknownModeKeepsTheLastOne) {
    GarageScene s;
    s.Open();
    OrbitRig rig(s);
    s.frames(1);
    GarageCameraController& c = *rig.controller;
    c.SetCameraMode(CameraMode::Tires);
    EXPECT_EQ(c.currentAnchor.get(), rig.tires);
    EXPECT_FALSE(c.isTransitioningToOrbit);
    // The unknown value is still stored in mode, while the anchor stays on the tires. The frames
    // below show that the camera keeps flying to that last anchor.
    c.SetCameraMode(static_cast<CameraMode>(5));
    EXPECT_EQ(c.currentAnchor.get(), rig.tires);
    EXPECT_EQ(static_cast<int>(c.mode), 5);
    s.frames(120);
    EXPECT_LT((c.transform().position() - rig.tires->position()).magnitude(), 0.01f);
    c.SetCameraMode(CameraMode::Selection);
    EXPECT_EQ(c.currentAnchor.get(), rig.selection);
    EXPECT_TRUE(c.isTransitioningToOrbit);
}

TEST(GarageCamera, WithoutATargetTheOrbitWarnsAndStaysAsItWas) {
    GarageScene s;
    s.Open();
    OrbitRig rig(s);
    // The target is cleared before the first frame, and 3.0 serves as a marker: a framing computed
    // anyway would overwrite it.
    rig.controller->carTarget = {};
    rig.controller->distance = 3.0f;
    s.frames(1);
    EXPECT_TRUE(s.engine().log().contains(
        engine::LogLevel::Warning, "[GarageCameraController] carTarget or anchor not assigned."));
    EXPECT_FLOAT_EQ(rig.controller->distance, 3.0f);
}

TEST(GarageCamera, AMovingFingerZoomsInAndLiftingItZoomsBack) {
    GarageScene s;
    s.Open();
    OrbitRig rig(s);
    GarageCameraController& c = *rig.controller;
    // The flight to the orbit has to end first, so that the field of view read below is the
    // resting one that the lift must restore.
    s.frames(200);
    ASSERT_FALSE(c.isTransitioningToOrbit);
    const float fov = c.Cam->fieldOfView;
    engine::InputInjector& in = engine::mediaOf(s.engine()).injector();
    // The garage scene's drag area has no widget, so the screen point is over no canvas.
    in.touchDown(0, {300, 300});
    // The press gets a frame of its own, so the next frame sees a move of 100 pixels from a known
    // start.
    s.frames(1);
    in.touchMove(0, {400, 300});
    s.frames(1);
    EXPECT_TRUE(c.isZooming);
    EXPECT_GT(c.yaw, 0.0f);
    s.frames(60);  // a still finger keeps the zoom
    EXPECT_TRUE(c.isZooming);
    EXPECT_NEAR(c.Cam->fieldOfView, 35.0f, 0.5f);
    in.touchUp(0);
    s.frames(120);
    EXPECT_FALSE(c.isZooming);
    EXPECT_NEAR(c.Cam->fieldOfView, fov, 0.5f);
}

// The showroom pivot in the cars menu: the drag turns it, the pitch window holds it.
TEST(ShowroomCamera, DraggingFarDownStopsAtTheWindowAndGoesOnWithoutAJump) {
    GarageScene s;
    s.Open();
    s.garage().OpenCars();
    s.frames(70);  // the pivot's move home
    engine::Transform& pivot = s.Find("Garage/CameraRotatePivot").transform();
    engine::InputInjector& in = engine::mediaOf(s.engine()).injector();
    in.touchDown(0, {960, 1070});
    s.frames(1);
    in.touchMove(0, {1060, 10});
    s.frames(120);
    const Vector3 held = pivot.eulerAngles();
    EXPECT_NEAR(held.x, 49.9f, 0.05f);
    EXPECT_GT(held.y, 1.0f);
    // A small move back up continues from the stop.
    in.touchMove(0, {1060, 50});
    // The finger went back up by 40 pixels. The pitch may neither pass the stop at 49.9 nor fall
    // below 45, which rules out a jump in either direction.
    s.frames(2);
    EXPECT_LE(pivot.eulerAngles().x, 49.9f + 1e-3f);
    EXPECT_GT(pivot.eulerAngles().x, 45.0f);
    in.touchUp(0);
    s.frames(2);
    EXPECT_FALSE(pivot.gameObject().component<CameraRotateAroundObject>()->touched);
}

TEST(ShowroomCamera, TheResetFlagStopsTheTurnUntilTheNextPress) {
    GarageScene s;
    s.Open();
    s.garage().OpenCars();
    s.frames(70);
    engine::Transform& pivot = s.Find("Garage/CameraRotatePivot").transform();
    CameraRotateAroundObject& rotate = *pivot.gameObject().component<CameraRotateAroundObject>();
    rotate.reset = true;
    rotate.xStarted = 1.0f;  // a stale drag that would turn the pivot
    s.frames(10);
    EXPECT_NEAR(pivot.eulerAngles().y, 0.0f, 1e-3f);
}

// In the look view the main buttons are faded and moved away: a drag that starts where they
// stood reaches the drag area and turns the view.
TEST(ShowroomCamera, TheLookViewTurnsFromWhereTheMainButtonsStood) {
    GarageScene s;
    s.Open();
    // The centre is read before the look view opens, because the button moves away from it
    // afterwards.
    const auto at = engine::uiScreenCenter(s.Find("GarageUI/FirstMenu/DriveButton"));
    ASSERT_TRUE(at);
    s.garage().LookButton();
    s.frames(70);
    engine::Transform& pivot = s.Find("Garage/CameraRotatePivot").transform();
    engine::InputInjector& in = engine::mediaOf(s.engine()).injector();
    in.touchDown(0, *at);
    s.frames(1);
    in.touchMove(0, {at->x - 270.0f, at->y});
    s.frames(60);
    in.touchUp(0);
    s.frames(1);
    EXPECT_GT(std::abs(engine::Quaternion::angle(pivot.rotation(), engine::Quaternion::identity())),
              20.0f);
    // The menu is still the look view, so the press did not reach the drive button.
    EXPECT_EQ(s.garage().currentMenu, "LookCar");
    EXPECT_EQ(s.Errors(), 0u);
}

}  // namespace
