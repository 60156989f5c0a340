// The shipped driving scene "GamePlayScene" as a player meets it: the scene builds the car, its
// road and triggers behave as laid out, and the chase camera keeps in front of walls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "driving/controls/accelerometer_input_setter.h"
#include "driving/controls/arrows_control_button.h"
#include "driving/controls/gas_button.h"
#include "driving/controls/steering_wheel.h"
#include "driving/menu_controller.h"
#include "driving/register_driving_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scenes.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"
#include "garage/register_garage_components.h"
#include "platform/register_platform_components.h"
#include "services/register_services_components.h"
#include "state/car/car_collision.h"
#include "state/car/car_components.h"
#include "state/car/car_nos.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wall_clip.h"
#include "state/prefs/pref_access.h"
#include "state/register_state_components.h"
#include "state/the_manager.h"
#include "tests/driving/driving_fixture.h"

namespace driving_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped content with the driving scene opened directly, car 010 saved.
class ShippedDrivingScene {
  public:
    ShippedDrivingScene() : engine_(Config()) {
        ResetDrivingTestStatics();
        engine::mediaOf(engine_);
        SaveCar010(engine_.prefs());
        engine_.start();
    }
    ~ShippedDrivingScene() { ResetDrivingTestStatics(); }
    ShippedDrivingScene(const ShippedDrivingScene&) = delete;
    ShippedDrivingScene& operator=(const ShippedDrivingScene&) = delete;

    engine::Engine& engine() { return engine_; }
    Kelvo_CarControllerV3& car() { return *TheManager::refs.kelvo_controller; }
    MenuController& menu() { return *MenuController::instance; }
    Kelvo_Camera& camera() { return *TheManager::refs.kelvo_camera; }

    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) {
            engine_.runFrame(kFrame);
        }
    }
    // Puts the car at rest at a pose, as a respawn does (not scored as a jump).
    void Place(const engine::Vector3& at, float yawDegrees) {
        menu().resetingCar = true;
        car().transform().setPositionAndRotation(at,
                                                 engine::Quaternion::euler(0.0f, yawDegrees, 0.0f));
        car().rigid->body().setVelocity({});
        car().rigid->body().setAngularVelocity({});
    }
    engine::GameObject& Named(std::string_view name) { return *engine_.findByName(name); }
    int CountNamed(std::string_view name) {
        int count = 0;
        engine_.world().visitScene(true, [&](const engine::GameObject& o) {
            count += o.name() == name ? 1 : 0;
            return true;
        });
        return count;
    }
    std::size_t Problems() {
        return engine_.log().count(engine::LogLevel::Warning) +
               engine_.log().count(engine::LogLevel::Error) +
               engine_.log().count(engine::LogLevel::Exception);
    }
    const engine::physics::World& physics() {
        return engine::physics::PhysicsSystem::of(engine_)->world();
    }

  private:
    static engine::EngineConfig Config() {
        engine::EngineConfig config;
        config.contentDir = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
        config.buildList = {"GamePlayScene"};
        config.registrations = {
            &engine::RegisterMediaComponents, &engine::RegisterPhysicsComponents,
            &RegisterPlatformComponents,      &RegisterStateComponents,
            &RegisterCarComponents,           &RegisterServicesComponents,
            &RegisterDrivingComponents,       &RegisterGarageComponents};
        return config;
    }

    engine::Engine engine_;
};

// Every reference of the scene and its templates names something (a dangling one is a logged
// warning), and the set-up builds the car at the start point for the controller and camera.
TEST(ShippedDrivingScene, BuildsTheCarAtItsStartWithEveryReferenceResolved) {
    ShippedDrivingScene scene;
    scene.seconds(2.0f);
    EXPECT_EQ(scene.Problems(), 0u);
    ASSERT_TRUE(TheManager::refs.kelvo_controller);
    const engine::Vector3 at = scene.car().transform().position();
    EXPECT_NEAR(at.x, 0.0f, 0.05f);
    EXPECT_NEAR(at.z, 0.0f, 0.05f);
    EXPECT_EQ(scene.menu().kelvoController.get(), &scene.car());
    EXPECT_EQ(scene.camera().cameraMode, Kelvo_Camera::CameraMode::TPS);
    EXPECT_TRUE(TheManager::refs.carCollision->firstTimeGrounded);
}

// Full gas from the start: the pad widens the chase camera while the car is on it, and the
// ramp throws the car more than 20 m; it lands on its wheels and the jump pays its bonus.
TEST(ShippedDrivingScene, FullGasOverThePadAndTheRampJumpsMoreThanTwentyMetres) {
    ShippedDrivingScene scene;
    scene.seconds(2.0f);
    // The reference car's nitro charge holds the chase camera's pair at its own values every
    // frame, over the pad's widening; the pad is looked at here without it.
    scene.car().gameObject().component<CarNOS>()->setEnabled(false);
    const int cash = GetPref(scene.engine().prefs(), PrefKeys::Cash);
    scene.engine().findObjectOfType<GasButton>()->OnPress(true);
    bool widened = false;
    bool airborne = false;
    float longest = 0.0f;
    for (int i = 0; i < 14 * 60; ++i) {
        scene.seconds(kFrame);
        const float z = scene.car().transform().position().z;
        if (z > 82.0f && z < 98.0f) {
            widened = widened || (scene.camera().TPSMinimumFOV == DrivingSceneLink::defMinFOV + 7 &&
                                  scene.camera().TPSMaximumFOV == DrivingSceneLink::defMaxFOV + 7);
        }
        airborne = airborne || !TheManager::refs.carCollision->grounded;
        longest = std::max(longest, scene.menu().jumpScore);
    }
    EXPECT_TRUE(widened);
    EXPECT_TRUE(airborne);
    EXPECT_GT(longest, 20.0f);
    EXPECT_GT(scene.menu().jumpKM, 0.02f);
    EXPECT_EQ(scene.camera().TPSMinimumFOV, DrivingSceneLink::defMinFOV);
    EXPECT_EQ(scene.camera().TPSMaximumFOV, DrivingSceneLink::defMaxFOV);
    EXPECT_GT(scene.car().transform().up().y, 0.95f) << "landed on its wheels";
    EXPECT_GT(GetPref(scene.engine().prefs(), PrefKeys::Cash), cash + 60);
    EXPECT_EQ(scene.Problems(), 0u);
}

// The restart zone behind the start sends the car to its nearest point, 3 m up.
TEST(ShippedDrivingScene, TheRestartZoneRespawnsTheCarAtItsNearestPoint) {
    ShippedDrivingScene scene;
    scene.seconds(2.0f);
    scene.Place({0.0f, 0.6f, -50.0f}, 0.0f);
    scene.seconds(1.5f);
    const engine::Vector3 near = scene.Named("NearPoint").transform().position();
    const engine::Vector3 at = scene.car().transform().position();
    EXPECT_NEAR(at.x, near.x, 0.3f);
    EXPECT_NEAR(at.z, near.z, 0.3f);
    EXPECT_GT(at.y, near.y + 1.0f) << "dropped from above the point";
}

// The cash-bonus area starts a bonus on entry and pays it out a second after the exit.
TEST(ShippedDrivingScene, TheCashBonusAreaRunsABonusWhileTheCarIsInside) {
    ShippedDrivingScene scene;
    scene.seconds(2.0f);
    scene.Place({-150.0f, 0.6f, 250.0f}, 0.0f);
    scene.seconds(0.2f);
    EXPECT_TRUE(scene.menu().cashBonusActive);
    scene.Place({0.0f, 0.6f, 250.0f}, 0.0f);
    scene.seconds(0.2f);
    EXPECT_FALSE(scene.menu().cashBonusActive);
}

// The crash-test wall stands alone, 20 m ahead of its approach marker, with room either side.
TEST(ShippedDrivingScene, TheCrashWallStandsTwentyMetresAheadOfItsApproach) {
    ShippedDrivingScene scene;
    scene.seconds(0.5f);
    EXPECT_EQ(scene.CountNamed("CrashWall"), 1);
    EXPECT_EQ(scene.CountNamed("CrashWallApproach"), 1);
    engine::GameObject& wall = scene.Named("CrashWall");
    const engine::Transform& marker = scene.Named("CrashWallApproach").transform();
    const engine::Vector3 eye = marker.position() + engine::Vector3{0.0f, 0.5f, 0.0f};
    engine::physics::RaycastHit hit;
    ASSERT_TRUE(scene.physics().raycast(eye, marker.forward(), 40.0f, hit));
    EXPECT_EQ(&engine::physics::ColliderComponent::of(hit.collider)->gameObject(), &wall);
    const engine::Vector3 toWall = wall.transform().position() - marker.position();
    EXPECT_NEAR(engine::Vector3(toWall.x, 0.0f, toWall.z).magnitude(), 20.0f, 1e-3f);
    for (const engine::Vector3& side : {marker.right(), -marker.right()}) {
        EXPECT_FALSE(scene.physics().raycast(eye, side, 15.0f, hit)) << "clear ground beside it";
    }
}

// With the car just past the crash wall, the chase camera would sit inside it: the wall clip
// pulls it in to the wall's face, and lets it go back out once the car is elsewhere.
TEST(ShippedDrivingScene, TheWallClipKeepsTheChaseCameraInFrontOfTheCrashWall) {
    ShippedDrivingScene scene;
    scene.seconds(2.0f);
    const Kelvo_ProtectCameraFromWallClip& clip =
        *scene.camera().gameObject().component<Kelvo_ProtectCameraFromWallClip>();
    EXPECT_GT(clip.m_OriginalDist, clip.closestDistance);
    EXPECT_FALSE(clip.protecting);

    const engine::Transform& wall = scene.Named("CrashWall").transform();
    // Behind the wall, 7 m from its back face and facing away from it: the rig's pivot stays
    // clear of the wall, the camera 1.5 m behind the pivot would be inside it.
    scene.Place(wall.position() + engine::Vector3{0.0f, -0.9f, 7.5f}, 0.0f);
    scene.seconds(2.0f);
    const engine::Transform& cam = scene.camera().cam->transform();
    EXPECT_TRUE(clip.protecting);
    EXPECT_LT(clip.m_CurrentDist, clip.m_OriginalDist - 0.2f);
    EXPECT_GT(cam.position().z, wall.position().z + 0.5f) << "clear of the wall's face";

    scene.Place({0.0f, 0.6f, 0.0f}, 0.0f);
    scene.seconds(2.0f);
    EXPECT_FALSE(clip.protecting);
    EXPECT_NEAR(clip.m_CurrentDist, clip.m_OriginalDist, 0.05f);
}

// The pause menu as shipped: its buttons and sliders reach the controller's operations, the
// sliders show the stored settings and store their moves, and the units button switches the
// display's unit labels.
TEST(ShippedWorld, PauseMenuButtonsAndSlidersAreBoundToTheirOperations) {
    ShippedDrivingScene scene;
    scene.seconds(1.0f);
    engine::Engine& e = scene.engine();
    auto press = [&](std::string_view path) {
        engine::GameObject* o = e.findPath(path).get();
        ASSERT_NE(o, nullptr) << path;
        o->component<engine::Button>()->press();
    };
    press("PauseCanvas/GamePlay/PauseButton");
    EXPECT_TRUE(scene.menu().paused);
    EXPECT_FLOAT_EQ(e.time().timeScale(), 0.0f);
    press("PauseCanvas/Pause/SettingsTab");
    struct Case {
        const char* slider;
        float shown;
        float moveTo;
        const FloatPref* pref;
        float stored;
    };
    const Case cases[] = {
        {"MusicSlider", 1.0f, 0.5f, &PrefKeys::AudioVolume, 0.5f},
        {"CameraSlider", 0.26f, 0.5f, &PrefKeys::CarViewDistanceMultiplier, 1.12f},
        {"ArrowSlider", 0.5f, 1.0f, &PrefKeys::ArrowSensitivity, 0.5f},
        {"WheelSlider", 0.5f, 0.0f, &PrefKeys::SteeringWheelSensitivity, -0.5f},
        {"TiltSlider", 0.5f, 0.7f, &PrefKeys::TiltSensitivity, 0.2f},
        {"SizeSlider", 0.6f, 1.6f, &PrefKeys::GuiSizeMultiplier, 1.0f},
    };
    for (const Case& c : cases) {
        engine::GameObject* o =
            e.findPath(std::string("PauseCanvas/Pause/PauseSettings/") + c.slider).get();
        ASSERT_NE(o, nullptr) << c.slider;
        engine::Slider& slider = *o->component<engine::Slider>();
        EXPECT_NEAR(slider.value(), c.shown, 1e-5f) << c.slider;
        slider.setValue(c.moveTo);
        EXPECT_NEAR(GetPref(e.prefs(), *c.pref), c.stored, 1e-5f) << c.slider;
    }
    press("PauseCanvas/Pause/PauseSettings/MileButton");
    EXPECT_EQ(GetPref(e.prefs(), PrefKeys::DistanceUnit), "Mile");
    EXPECT_EQ(e.findPath("WorldHud/SpeedUnit")->component<engine::UiLabel>()->text, "MPH");
    press("PauseCanvas/Pause/ResumeButton");
    EXPECT_FALSE(scene.menu().paused);
    EXPECT_FLOAT_EQ(e.time().timeScale(), 1.0f);
    EXPECT_EQ(scene.Problems(), 0u);

    // The next visit starts with what was stored.
    e.scenes().load("GamePlayScene");
    scene.seconds(0.5f);
    EXPECT_FLOAT_EQ(ArrowsControlButton::sensitivity, 3.5f);
    EXPECT_FLOAT_EQ(scene.menu().steeringWheelController->maxAngle, 1200.0f);
    EXPECT_NEAR(AccelerometerInputSetter::sensitivity, 1.1f, 1e-5f);
    EXPECT_NEAR(e.findPath("UI/Controls")->transform().localScale().x, 1.14f, 1e-5f);
}

// The world's pickups as laid out: each one the car is put on does its work once.
TEST(ShippedWorld, PickupsTrapsAndMessagePointsWorkWhereTheyStand) {
    ShippedDrivingScene scene;
    scene.seconds(1.0f);
    engine::Engine& e = scene.engine();
    auto visit = [&](std::string_view name) {
        scene.Place(scene.Named(name).transform().position() + engine::Vector3{0, 0.2f, 0}, 0.0f);
        scene.seconds(0.3f);
    };
    visit("Diamond_7");
    EXPECT_EQ(GetPref(e.prefs(), PrefKeys::Diamond), 1);
    EXPECT_EQ(e.prefs().getInt("DiamondCollected7"), 1);
    visit("BurnedTyreTrap");
    EXPECT_TRUE(scene.menu().burnedTires);
    visit("TyrePickup");
    EXPECT_FALSE(scene.menu().burnedTires);
    visit("MessagePoint");
    EXPECT_TRUE(scene.menu().messageParent->activeSelf());
    visit("ReverbTunnel");
    EXPECT_TRUE(scene.menu().audioReverbZone->activeSelf());
    scene.Place({0, 0.6f, 0}, 0.0f);
    scene.seconds(0.3f);
    EXPECT_FALSE(scene.menu().audioReverbZone->activeSelf());
    EXPECT_EQ(scene.Problems(), 0u);
}

}  // namespace
}  // namespace driving_test
