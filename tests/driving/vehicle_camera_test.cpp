/*
 * Checks the driving camera at three levels. The plain functions for drift shake and chase
 * distance are fed numbers. Then the Kelvo_Camera of a started GamePlayScene is driven through
 * speeds, mode changes, crashes and the switching off of its car. Last, the wall clip component
 * runs on a rig built by hand. The scene tests build a new scene for themselves and change state
 * through the objects it hands out. Some then run frames, while others read the result of a call
 * at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/media.h"
#include "engine/media/render/camera.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/rigidbody.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_camera_companions.h"
#include "state/car/kelvo_wall_clip.h"
#include "tests/driving/game_play_scene.h"

namespace driving_test {
namespace {

using Mode = Kelvo_Camera::CameraMode;

// Start has to come before the first frame. That one frame lets the scene settle into a running
// state before a test reads the camera or the car.
struct Started {
    GamePlayScene scene;
    Started() {
        scene.Start();
        scene.frames(1);
    }
};

// Gives the shortest angle between two headings, from 0 to 180. For 350 and 10 the sum is 340 +
// 540 = 880, which leaves 160 after the modulo and -20 after the shift, so the gap is 20 and not
// 340. std::fmod keeps the sign of its first argument, so a - b must not fall below -540.
float YawGap(float a, float b) {
    const float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

TEST(ChaseCamera, DriftShakeGrowsWithSlipAndPedalsAndFadesAboveSixty) {
    struct Case {
        float speed;
        engine::Vector3 offset;
    };
    // At 120 the offset is half of that at 30, and at 5 it has also dropped to half. Standing
    // still or rolling backwards gives no shake.
    const Case cases[] = {{30.0f, {0.04f, 0.032f, 0.0f}},
                          {120.0f, {0.02f, 0.016f, 0.0f}},
                          {0.0f, {}},
                          {-20.0f, {}},
                          {5.0f, {0.02f, 0.016f, 0.0f}}};
    for (const Case& c : cases) {
        // Both signs of the slip expect the same offset, so its direction must not flip the shake.
        for (float sideways : {0.5f, -0.5f}) {
            const engine::Vector3 got = DriftShakeOffset(c.speed, sideways, -0.2f, 1.0f, 1.0f);
            EXPECT_NEAR(got.x, c.offset.x, 1e-6f) << c.speed;
            EXPECT_NEAR(got.y, c.offset.y, 1e-6f) << c.speed;
            EXPECT_EQ(got.z, 0.0f);
        }
    }
    // The comparison is exact on purpose: with these pedal values the result has to be a true zero
    // and not a small remainder, although the speed and slip are those of a shaking case.
    EXPECT_EQ(DriftShakeOffset(30.0f, 0.5f, 0.2f, 0.0f, 1.0f), engine::Vector3{});
}

TEST(ChaseCamera, AccelerationPullsTheCameraBackAndBrakingNeverBelowHalf) {
    // The factor is 1 + total / 19 with a floor of 0.5. A total of 19 doubles the distance and -9
    // gives about 0.526. At -9.5 the line just meets the floor, while -10 would give about 0.474
    // and is held at 0.5.
    const std::pair<float, float> cases[] = {{-10.0f, 0.5f},  {-9.5f, 0.5f},
                                             {-100.0f, 0.5f}, {0.0f, 1.0f},
                                             {19.0f, 2.0f},   {-9.0f, 1.0f - 9.0f / 19.0f}};
    for (const auto& [total, factor] : cases) {
        EXPECT_NEAR(ChaseDistanceFactor(total), factor, 1e-6f) << total;
    }
}

TEST(ChaseCamera, ReversingFastTurnsTheCameraToTheCarsFront) {
    Started s;
    Kelvo_Camera& camera = s.scene.camera();
    engine::physics::Body& body = s.scene.controller().rigid->body();
    // Taken once before the loop, so the push keeps its world direction even if the car turns a
    // little meanwhile.
    const engine::Vector3 back = -s.scene.car().transform().forward() * 5.0f;  // 18 km/h
    for (int i = 0; i < 400; ++i) {
        // The horizontal velocity is set again before each frame, because friction and drag would
        // otherwise slow the car. The vertical part is passed through, leaving gravity and
        // suspension to the physics.
        body.setVelocity({back.x, body.velocity().y, back.z});
        s.scene.frames(1);
    }
    // The camera's speed is signed. This confirms the car really counted as reversing before the
    // heading is judged.
    EXPECT_LT(camera.speed, -10.0f);
    const float carYaw = s.scene.car().transform().eulerAngles().y;
    EXPECT_LT(YawGap(camera.transform().eulerAngles().y, carYaw + 180.0f), 2.0f);
}

TEST(ChaseCamera, TheFieldOfViewFollowsSpeedAndDistanceFollowsTheSetting) {
    Started s;
    Kelvo_Camera& camera = s.scene.camera();
    s.scene.frames(100);
    EXPECT_NEAR(camera.targetFieldOfView, camera.TPSMinimumFOV, 0.5f);
    const engine::Vector3 car = s.scene.car().transform().position();
    const engine::Vector3 rig = camera.transform().position();
    // Height is left out, since the setting is compared with the distance along the ground.
    const float flat = engine::Vector2{rig.x - car.x, rig.z - car.z}.magnitude();
    // The factor uses the camera's own totalAcceleration, so a small leftover value at rest shifts
    // both sides alike.
    EXPECT_NEAR(flat, camera.TPSDistance * ChaseDistanceFactor(camera.totalAcceleration), 0.05f);
}

TEST(CameraCycle, WithOnlyTheHoodViewItAlternatesAndHangsTheRigOnTheMarker) {
    Started s;
    Kelvo_Camera& camera = s.scene.camera();
    // The car's own hood marker; no wheel marker and no roadside camera.
    engine::Transform& marker = *s.scene.car().transform().findChild("c/HoodCameraMarker");
    s.scene.engine().destroy(*s.scene.car().transform().findChild("c/WheelCameraMarker"));
    // Lets the destroyed marker go before GetPlayerCar looks for the car's markers again.
    s.scene.frames(1);
    camera.GetPlayerCar();
    // These are the preconditions of the cycle below: one more usable view would put another mode
    // between FPS and TPS.
    ASSERT_TRUE(camera.hoodCam);
    ASSERT_FALSE(camera.wheelCam);
    ASSERT_FALSE(camera.fixedCam);
    // No frame runs between the steps, so the parent, position and field of view are what
    // ChangeCamera itself set. The chase view starts with its target at TPSMaximumFOV, and the
    // hood view at hoodCameraFOV.
    for (Mode expected : {Mode::FPS, Mode::TPS, Mode::FPS, Mode::TPS}) {
        camera.ChangeCamera();
        EXPECT_EQ(camera.cameraMode, expected);
        if (expected == Mode::FPS) {
            EXPECT_EQ(camera.transform().parent(), &marker);
            EXPECT_EQ(camera.transform().localPosition(), engine::Vector3{});
            EXPECT_FLOAT_EQ(camera.targetFieldOfView, camera.hoodCameraFOV);
        } else {
            EXPECT_EQ(camera.transform().parent(), nullptr);
            EXPECT_FLOAT_EQ(camera.targetFieldOfView, camera.TPSMaximumFOV);
        }
    }
}

TEST(CameraCycle, EveryAllowedModeInTurnThenBackToTheChase) {
    Started s;
    Kelvo_Camera& camera = s.scene.camera();
    auto& fixed = s.scene.engine().createObject("Fixed").AddComponent<Kelvo_FixedCamera>();
    auto& cinematic =
        s.scene.engine().createObject("Cinematic").AddComponent<Kelvo_CinematicCamera>();
    s.scene.frames(1);  // the cinematic camera makes its pivot
    camera.useCinematicCameraMode = camera.useTopCameraMode = camera.useOrbitCameraMode = true;
    // Called once the extra cameras and mode flags are in place, so the camera takes stock of the
    // full set.
    camera.GetPlayerCar();
    // The second FPS at the end shows that the cycle starts over after TPS.
    const Mode order[] = {Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC,
                          Mode::TOP, Mode::ORBIT, Mode::TPS,   Mode::FPS};
    for (Mode expected : order) {
        camera.ChangeCamera();
        EXPECT_EQ(camera.cameraMode, expected);
        EXPECT_EQ(fixed.canTrackNow, expected == Mode::FIXED);
        // Two frames in each mode also let that mode's update run before the next change.
        s.scene.frames(2);
    }
    EXPECT_EQ(cinematic.currentCar.get(), camera.playerCar.get());
}

TEST(CrashJolt, OnlyAHardHitAlongTheNormalMovesAndZoomsTheCamera) {
    struct Case {
        engine::Vector3 velocity;
        engine::Vector3 normal;
        bool jolts;
    };
    // In turn: too slow along the normal, fast but across the normal, fast but along a vertical
    // normal, and two hard level hits. The third case shows that a hard landing alone does not
    // jolt the camera.
    const Case cases[] = {{{4.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false},
                          {{0.0f, 0.0f, 20.0f}, {1.0f, 0.0f, 0.0f}, false},
                          {{0.0f, 30.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false},
                          {{12.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true},
                          {{0.0f, 0.0f, -40.0f}, {0.0f, 0.0f, -1.0f}, true}};
    for (const Case& c : cases) {
        // A new scene for each case keeps the jolt of one from carrying over into the next.
        Started s;
        Kelvo_Camera& camera = s.scene.camera();
        // With no rotation the camera's axes match the world's, so the vectors in the table need
        // no conversion.
        camera.transform().setRotation(engine::Quaternion::identity());
        const float fovBefore = camera.cam->fieldOfView;
        const float targetBefore = camera.targetFieldOfView;
        engine::physics::CollisionData hit;
        hit.relativeVelocity = c.velocity;
        hit.contacts.push_back({});
        hit.contacts.back().normal = c.normal;
        camera.Collision(hit);
        if (c.jolts) {
            EXPECT_GT(camera.collisionPos.magnitude(), 0.1f);
            // The zoom is subtracted from the field of view now in use, not from the earlier
            // target, and is capped at 15: a hit of 12 takes off 12, one of 40 takes off 15.
            EXPECT_FLOAT_EQ(camera.targetFieldOfView,
                            fovBefore - std::min(c.velocity.magnitude(), 15.0f));
        } else {
            EXPECT_EQ(camera.collisionPos, engine::Vector3{});
            EXPECT_FLOAT_EQ(camera.targetFieldOfView, targetBefore);
        }
    }
}

TEST(CarDisable, ARigHungInTheCarIsFreedKeepingItsPose) {
    Started s;
    Kelvo_Camera& camera = s.scene.camera();
    CarKeeper& keeper = *TheManager::refs.carKeeper;
    engine::Transform& anchor = *keeper.hoodCameraTransform;
    // The rig is about to hang below this anchor, and an inactive parent would make it inactive as
    // well.
    anchor.gameObject().SetActive(true);
    camera.cameraMode = Mode::FPS;
    camera.transform().setParent(&anchor, false);
    camera.transform().setLocalPosition({0.0f, 0.0f, 3.0f});
    // The world position is noted while the rig still hangs in the car, as the local one loses its
    // meaning once the parent is gone.
    const engine::Vector3 pose = camera.transform().position();
    s.scene.controller().setEnabled(false);
    EXPECT_EQ(camera.transform().parent(), nullptr);
    EXPECT_NEAR((camera.transform().position() - pose).magnitude(), 0.0f, 1e-4f);
    EXPECT_TRUE(camera.gameObject().activeInHierarchy());
}

// A rig made by hand with its camera 6 m behind the pivot, beside the car.
struct WallClipRig {
    // The rig stays inactive while it is put together, so its components start up with the pivot
    // handle, the camera and its 6 m offset already in place. The chain is rig, pivot, camera. The
    // final frame lets the clip component measure its distance.
    explicit WallClipRig(GamePlayScene& scene) {
        engine::Engine& e = scene.engine();
        rig = &e.createObject("ClipRig");
        rig->SetActive(false);
        rig->transform().setPosition({20.0f, 2.0f, 0.0f});
        engine::GameObject& pivot = e.createObject("Pivot");
        pivot.transform().setParent(&rig->transform(), false);
        camera = &e.createObject("Camera");
        camera->transform().setParent(&pivot.transform(), false);
        camera->transform().setLocalPosition({0.0f, 0.0f, -6.0f});
        camera->AddComponent<engine::Camera>();
        auto& k = rig->AddComponent<Kelvo_Camera>();
        k.pivot = engine::handleOf(pivot);
        clip = &rig->AddComponent<Kelvo_ProtectCameraFromWallClip>();
        rig->SetActive(true);
        scene.frames(1);
    }
    engine::GameObject* rig = nullptr;
    engine::GameObject* camera = nullptr;
    Kelvo_ProtectCameraFromWallClip* clip = nullptr;
};

TEST(WallClip, AWallPullsTheCameraInTheCarsOwnCollidersDoNot) {
    Started s;
    WallClipRig r(s.scene);
    ASSERT_NEAR(r.clip->m_OriginalDist, 6.0f, 1e-4f);
    s.scene.frames(30);
    EXPECT_FALSE(r.clip->protecting);
    EXPECT_NEAR(r.camera->transform().localPosition().z, -6.0f, 1e-3f);

    // A collider of the car (on its tagged body) between pivot and camera.
    engine::GameObject& part = s.scene.engine().createObject("CarPart");
    part.transform().setParent(&s.scene.car().transform(), false);
    part.transform().setPosition({20.0f, 2.0f, -3.0f});
    part.AddComponent<engine::physics::BoxCollider>().size = {4.0f, 4.0f, 0.5f};
    s.scene.frames(30);
    EXPECT_FALSE(r.clip->protecting);
    EXPECT_NEAR(r.camera->transform().localPosition().z, -6.0f, 1e-3f);
    s.scene.engine().destroy(part);

    // The same box in the same place but without the car as parent, so ownership alone makes the
    // difference.
    engine::GameObject& wall = s.scene.engine().createObject("Wall");
    wall.transform().setPosition({20.0f, 2.0f, -3.0f});
    wall.AddComponent<engine::physics::BoxCollider>().size = {4.0f, 4.0f, 0.5f};
    s.scene.frames(30);
    EXPECT_TRUE(r.clip->protecting);
    // The camera sits on the negative z axis of the pivot, so the sign is turned to get a
    // distance. It must end in front of the wall's centre at 3 m, yet no closer than
    // closestDistance.
    const float in = -r.camera->transform().localPosition().z;
    EXPECT_LT(in, 3.0f);
    EXPECT_GE(in, r.clip->closestDistance);

    s.scene.engine().destroy(wall);
    // The way back out is gradual, hence more frames and a wider tolerance than in the checks
    // before the wall.
    s.scene.frames(100);
    EXPECT_FALSE(r.clip->protecting);
    EXPECT_NEAR(r.camera->transform().localPosition().z, -6.0f, 0.05f);
}

TEST(WallClip, ViewsInTheCarKeepTheCameraAtThePivot) {
    for (Mode mode : {Mode::FPS, Mode::WHEEL, Mode::TOP}) {
        Started s;
        WallClipRig r(s.scene);
        // The rig has already run a frame in its starting mode, so this tests a change of view
        // during play. One frame must be enough to bring the camera exactly to the pivot.
        r.rig->component<Kelvo_Camera>()->cameraMode = mode;
        s.scene.frames(1);
        EXPECT_EQ(r.camera->transform().localPosition(), engine::Vector3{});
    }
}

}  // namespace
}  // namespace driving_test
