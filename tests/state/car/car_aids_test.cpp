#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/audio/audio_clip.h"
#include "engine/media/audio/audio_source.h"
#include "engine/physics/body.h"
#include "state/car/car_collision.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_camera.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

using engine::Vector3;

// One physics step of the controller's blocks, at the fixed step of the car's settings.
constexpr float kStep = 0.02f;

struct AidsFixture {
    CarScene scene;
    Kelvo_CarControllerV3* car = nullptr;
    engine::Handle<CarCollision> collision;

    explicit AidsFixture(const Vector3& at = {0.0f, 0.5f, 0.0f}) {
        car = &scene.SpawnCar(at);
        scene.UseMobileControls();
        collision = car->gameObject().component<CarCollision>();
        TheManager::refs.carCollision = collision;
        scene.seconds(0.5f);
    }
    engine::physics::Body& body() { return scene.body(); }
};

// Vertical acceleration over the first 0.2 s of a fall from rest, m/s^2.
float FallAcceleration(bool groundedFlag, bool noDownforce) {
    AidsFixture f({0.0f, 40.0f, 0.0f});
    f.car->transform().setPosition({0.0f, 40.0f, 0.0f});
    f.body().setVelocity({});
    f.body().setAngularVelocity({});
    // The ground state follows the wheels each step; to hold a report of "on the ground" in
    // mid-air its own step is switched off and the flag set by hand.
    f.collision->setEnabled(!groundedFlag);
    f.collision->grounded = groundedFlag;
    TheManager::dontApplyDownforce = noDownforce;
    for (int i = 0; i < 10; ++i) {
        f.scene.engine().runFrame(kStep);
    }
    const float a = f.body().velocity().y / 0.2f;
    TheManager::dontApplyDownforce = false;
    return a;
}

TEST(CarAirborne, DownforcePullsOnlyWhileTheCarCollisionReportsFlight) {
    struct Case {
        const char* name;
        bool grounded;
        bool noDownforce;
        float expected;
    };
    const Case cases[] = {
        {"in flight", false, false, -9.81f - 600.0f * 9.81f / 1500.0f},
        {"downforce switched off", false, true, -9.81f},
        {"reported on the ground", true, false, -9.81f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(FallAcceleration(c.grounded, c.noDownforce), c.expected,
                    std::fabs(c.expected) * 0.02f);
    }
}

TEST(CarAirborne, StabiliserTurnsATiltedCarBackUpright) {
    AidsFixture f({0.0f, 40.0f, 0.0f});
    f.car->transform().setPositionAndRotation({0.0f, 40.0f, 0.0f},
                                              engine::Quaternion::euler(0.0f, 0.0f, 30.0f));
    f.body().setVelocity({});
    f.body().setAngularVelocity({});
    f.collision->grounded = false;
    f.scene.engine().runFrame(kStep);
    f.scene.engine().runFrame(kStep);
    // Rolled to the left (about +z): the torque rolls it back about -z.
    EXPECT_LT(f.body().angularVelocity().z, -0.01f);
}

// The nitro block alone, step by step, on a car whose chase camera is a bare rig component.
struct NitroFixture : AidsFixture {
    engine::Handle<Kelvo_Camera> camera;
    NitroFixture() {
        Kelvo_Settings& settings = *Kelvo_Settings::Instance();
        settings.NOSClip = std::make_shared<engine::AudioClip>("Nos", 2.0f);
        settings.NOSClipTwo = std::make_shared<engine::AudioClip>("NosTwo", 2.0f);
        settings.NOSStartClip = std::make_shared<engine::AudioClip>("NosStart", 1.0f);
        car->useNOS = true;
        car->nosSet = true;
        DrivingSceneLink::defMinFOV = 50.0f;
        DrivingSceneLink::defMaxFOV = 60.0f;
        engine::GameObject& rig = scene.engine().createObject("Rig");
        rig.SetActive(false);
        camera = engine::handleOf(rig.AddComponent<Kelvo_Camera>());
        TheManager::refs.kelvo_camera = camera;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            car->NOS();
        }
    }
    bool Playing(const engine::Handle<engine::AudioSource>& s) { return s && s->isPlaying(); }
};

TEST(CarNitro, BoostDrainsTheTankWidensTheViewAndReleaseRefillsAndRestoresIt) {
    NitroFixture f;
    f.car->NoS = 50.0f;
    f.car->boostInput = 2.51f;
    f.Steps(1);
    EXPECT_FLOAT_EQ(f.camera->TPSMinimumFOV, 57.0f);
    EXPECT_FLOAT_EQ(f.camera->TPSMaximumFOV, 69.0f);
    EXPECT_TRUE(f.Playing(f.car->NOSSound));
    EXPECT_TRUE(f.Playing(f.car->NOSSoundTwo));
    f.Steps(49);
    EXPECT_NEAR(f.car->NoS, 35.0f, 0.01f);

    f.car->boostInput = 1.0f;
    f.Steps(1);
    EXPECT_FLOAT_EQ(f.camera->TPSMinimumFOV, 50.0f);
    EXPECT_FLOAT_EQ(f.camera->TPSMaximumFOV, 60.0f);
    EXPECT_FALSE(f.Playing(f.car->NOSSound));
    f.Steps(500);
    EXPECT_NEAR(f.car->NoS, 38.0f, 0.01f);

    // Refilling stops at the tank's size.
    f.car->NoS = TheManager::maxNosTank - 0.001f;
    f.Steps(10);
    EXPECT_LE(f.car->NoS, TheManager::maxNosTank + 0.006f);
}

TEST(CarNitro, NearlyEmptyTankGivesNoBoostAndLowTankDropsTheSecondLoop) {
    {
        NitroFixture f;
        f.car->NoS = 3.0f;
        f.car->boostInput = 2.51f;
        f.car->nosSet = true;
        f.camera->TPSMinimumFOV = 50.0f;
        f.Steps(1);
        EXPECT_FLOAT_EQ(f.car->NoS, 3.0f);
        EXPECT_FLOAT_EQ(f.camera->TPSMinimumFOV, 50.0f);
        EXPECT_FLOAT_EQ(f.car->_boostInput(), 1.0f);
    }
    {
        NitroFixture f;
        f.car->NoS = 4.5f;
        f.car->boostInput = 2.51f;
        f.Steps(1);
        EXPECT_TRUE(f.Playing(f.car->NOSSound));
        EXPECT_FALSE(f.Playing(f.car->NOSSoundTwo));
        EXPECT_LT(f.car->NoS, 4.5f);
    }
}

// The turbo block with a settings list of blow-out clips.
struct TurboFixture : AidsFixture {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    explicit TurboFixture(int clipCount) {
        for (int i = 0; i < clipCount; ++i) {
            clips.push_back(std::make_shared<engine::AudioClip>("Blow" + std::to_string(i), 1.0f));
        }
        Kelvo_Settings::Instance()->blowoutClip = clips;
        car->useTurbo = true;
        car->useNOS = true;
        car->NOS();  // makes the blow-off source
        car->Turbo();
    }
    // A falling boost high enough for a blow-off.
    void Falling(int level, float rpm, int gear) {
        TheManager::currentTurboLevel = level;
        car->engineRPM = rpm;
        car->currentGear = gear;
        car->turboBoost = 32.0f;
        car->turboSound->volume = 1.2f;
        car->blowTime = 6.0f;
        car->gasInput = 0.0f;
        car->Turbo();
    }
};

TEST(CarTurbo, BoostFollowsGasAndRevsWithALag) {
    TurboFixture f(2);
    EXPECT_EQ(f.car->turboSound->gameObject().name(), "Turbo Sound AudioSource");
    f.car->turboBoost = 0.0f;
    f.car->engineRPM = f.car->maxEngineRPM;
    f.car->Turbo();
    // Target 30 (full revs), a fifth of the way there per step.
    EXPECT_NEAR(f.car->turboBoost, 6.0f, 1e-4f);
}

TEST(CarTurbo, BlowOffClipFollowsTheTurboLevel) {
    struct Case {
        const char* name;
        int level;
        float rpm;
        int gear;
        bool plays;
        int clip;  // -1: any of the list; -2: none was chosen
    };
    const Case cases[] = {
        {"level 1", 1, 1000.0f, 3, true, 0},
        {"level 2, low gear", 2, 5000.0f, 1, true, 0},
        {"level 2, high gear", 2, 5000.0f, 3, true, -1},
        {"level 2, low revs: the last clip stays", 2, 3000.0f, 3, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurboFixture f(2);
        f.Falling(c.level, c.rpm, c.gear);
        engine::AudioSource& blow = *f.car->blowSound;
        EXPECT_EQ(blow.isPlaying() || blow.playCount() > 0, c.plays);
        EXPECT_FLOAT_EQ(f.car->blowTime, 0.0f);
        if (c.clip >= 0) {
            EXPECT_EQ(blow.clip, f.clips[static_cast<std::size_t>(c.clip)]);
        } else if (c.clip == -1) {
            EXPECT_TRUE(blow.clip == f.clips[0] || blow.clip == f.clips[1]);
        } else {
            EXPECT_EQ(blow.clip, nullptr);
        }
    }
}

TEST(CarTurbo, NoBlowOffClipsLogsOnceAndStaysSilent) {
    TurboFixture f(0);
    f.Falling(1, 5000.0f, 3);
    f.Falling(1, 5000.0f, 3);
    EXPECT_EQ(f.car->blowSound->playCount(), 0);
    int errors = 0;
    for (const engine::LogRecord& r : f.scene.engine().log().records()) {
        errors += r.text.find("blowoutClip") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
}

TEST(CarSteerHelper, DoesNothingUnlessAllFourWheelsGrip) {
    AidsFixture f({0.0f, 40.0f, 0.0f});
    f.car->transform().setPosition({0.0f, 40.0f, 0.0f});
    f.body().setVelocity({0.0f, 0.0f, 10.0f});
    f.body().setAngularVelocity({0.0f, 1.0f, 0.0f});
    f.car->oldRotation = f.car->transform().eulerAngles().y - 5.0f;
    f.car->SteerHelper();
    EXPECT_TRUE(f.car->steeringDirection);
    EXPECT_TRUE(f.car->velocityDirection);
    EXPECT_EQ(f.car->steeringDirection->gameObject().name(), "Steering Direction");
    EXPECT_NEAR(f.body().velocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(f.body().angularVelocity().y, 1.0f, 1e-6f);

    // On the ground the same yaw change turns the velocity with the car.
    AidsFixture g;
    g.body().setVelocity({0.0f, 0.0f, 10.0f});
    g.car->oldRotation = g.car->transform().eulerAngles().y - 5.0f;
    g.car->SteerHelper();
    EXPECT_GT(std::fabs(g.body().velocity().x), 0.01f);
}

TEST(CarTractionHelper, EasesTheFrontGripWhenSteeringIntoTheSlide) {
    struct Case {
        float steer;
        float expected;
    };
    // Sliding at 45 degrees to the right of the nose, yawing at 2 rad/s.
    const Case cases[] = {{10.0f, 0.8f}, {-10.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steer);
        AidsFixture f;
        f.body().setVelocity({5.0f, 0.0f, 5.0f});
        f.body().setAngularVelocity({0.0f, 2.0f, 0.0f});
        f.car->FrontLeftWheelCollider->wheelCollider()->setSteerAngle(c.steer);
        f.car->FrontRightWheelCollider->wheelCollider()->setSteerAngle(c.steer);
        f.car->TractionHelper();
        EXPECT_NEAR(f.car->angle, -engine::math::kPi / 4.0f, 1e-3f);
        EXPECT_NEAR(f.car->FrontLeftWheelCollider->tractionHelpedSidewaysStiffness, c.expected,
                    1e-4f);
        EXPECT_NEAR(f.car->FrontRightWheelCollider->tractionHelpedSidewaysStiffness, c.expected,
                    1e-4f);
    }
}

// How one physics step of the car changes when `change` is applied before it: the same
// set-up runs twice on fresh engines, once with the change, and the body's velocities after
// the step are compared.
struct StepChange {
    Vector3 velocity;
    Vector3 angularVelocity;
};
template <class Setup, class Change>
StepChange StepDifference(Setup&& setup, Change&& change) {
    Vector3 velocity[2];
    Vector3 angular[2];
    for (int run = 0; run < 2; ++run) {
        AidsFixture f;
        setup(f);
        if (run == 1) {
            change(f);
        }
        f.scene.engine().runFrame(kStep);
        velocity[run] = f.body().velocity();
        angular[run] = f.body().angularVelocity();
    }
    return {velocity[1] - velocity[0], angular[1] - angular[0]};
}

TEST(CarAntiRoll, BarsPushOnlyOnGroundedWheelsAndLevelTheBody) {
    struct Case {
        const char* name;
        float roll;    // degrees about the car's forward axis
        float lift;    // metres above the settled height
        int grounded;  // wheels on the ground when the bars act
    };
    const Case cases[] = {
        {"level", 0.0f, 0.0f, 4},
        {"rolled on all four wheels", 3.0f, 0.0f, 4},
        {"rolled with one side in the air", 6.0f, 0.08f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int grounded = 0;
        const StepChange d = StepDifference(
            [&](AidsFixture& f) {
                f.car->antiRollFrontHorizontal = 0.0f;
                f.car->antiRollRearHorizontal = 0.0f;
                f.car->antiRollVertical = 0.0f;
                const Vector3 at = f.car->transform().position() + Vector3(0.0f, c.lift, 0.0f);
                f.car->transform().setPositionAndRotation(
                    at, engine::Quaternion::euler(0.0f, 0.0f, c.roll));
                f.body().setVelocity({});
                f.body().setAngularVelocity({});
                f.scene.engine().runFrame(kStep);  // the wheels see the new pose
                grounded = 0;
                for (Kelvo_WheelCollider* w : f.scene.wheels()) {
                    grounded += w->wheelCollider()->isGrounded() ? 1 : 0;
                }
            },
            [](AidsFixture& f) {
                f.car->antiRollFrontHorizontal = 5000.0f;
                f.car->antiRollRearHorizontal = 5000.0f;
            });
        ASSERT_EQ(grounded, c.grounded);
        const float rollChange = Vector3::dot(d.angularVelocity, Vector3::forward());
        if (c.roll == 0.0f) {
            EXPECT_LT(d.angularVelocity.magnitude(), 1e-4f);
        } else {
            // The bars turn the body back towards level.
            EXPECT_LT(rollChange * c.roll, -0.02f) << rollChange;
        }
        if (c.grounded == 4) {
            // Opposite pushes on the two ends of each bar: no net lift.
            EXPECT_LT(std::fabs(d.velocity.y), 1e-3f);
        } else {
            // Only the grounded end of each bar pushes, so the body is lifted on that side.
            EXPECT_GT(d.velocity.y, 0.02f);
        }
    }
}

TEST(CarDriftPush, PushesAlongAndTurnsTheCarOnlyInDriftModeWithTheRearLeftWheelDown) {
    struct Case {
        const char* name;
        bool driftMode;
        bool rearLeftDown;
    };
    const Case cases[] = {
        {"drift mode on the ground", true, true},
        {"grip mode", false, true},
        {"drift mode with the rear-left wheel in the air", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float forward = 0.0f;  // expected changes, from the car's state when the push is made
        float turn = 0.0f;
        const StepChange d = StepDifference(
            [&](AidsFixture& f) {
                f.scene.StartEngine();
                TheManager::driftMode = c.driftMode;
                f.car->RearLeftWheelCollider->gameObject()
                    .component<engine::physics::WheelColliderComponent>()
                    ->setEnabled(c.rearLeftDown);
                f.body().setVelocity({0.0f, 0.0f, 5.0f});  // slow enough to stay in first gear
                f.car->steerInput = 1.0f;
                f.car->gasInput = 1.0f;
                f.scene.engine().runFrame(kStep);  // speed and ground from this state
            },
            [&](AidsFixture& f) {
                forward = f.car->speed / 30.0f * kStep;
                turn = f.car->steerInput * f.car->_gasInput() * 1.15f * kStep;
                f.car->DriftPush();  // once more than the step itself does
            });
        TheManager::driftMode = false;
        const bool pushes = c.driftMode && c.rearLeftDown;
        ASSERT_GT(forward, 0.01f);
        ASSERT_GT(turn, 0.005f);
        EXPECT_NEAR(d.velocity.z, pushes ? forward : 0.0f, 1e-4f);
        EXPECT_NEAR(d.angularVelocity.y, pushes ? turn : 0.0f, 1e-4f);
    }
}

TEST(CarEsp, FlagsTheAxleWhoseSidewaysSlipReachesTheThreshold) {
    struct Case {
        const char* name;
        bool aboutFrontAxle;  // the car yaws about this axle, so the other one slides
    };
    for (const Case c : {Case{"front wheels sliding", false}, Case{"rear wheels sliding", true}}) {
        SCOPED_TRACE(c.name);
        AidsFixture f;
        f.car->ESP = false;  // the step's own check; this test runs it by hand
        auto axle = [&](const engine::Handle<Kelvo_WheelCollider>& l,
                        const engine::Handle<Kelvo_WheelCollider>& r) {
            return (l->transform().position() + r->transform().position()) * 0.5f;
        };
        const Vector3 pivot =
            c.aboutFrontAxle ? axle(f.car->FrontLeftWheelCollider, f.car->FrontRightWheelCollider)
                             : axle(f.car->RearLeftWheelCollider, f.car->RearRightWheelCollider);
        const Vector3 spin(0.0f, 1.0f, 0.0f);
        f.body().setAngularVelocity(spin);
        f.body().setVelocity(Vector3::cross(spin, f.body().worldCenterOfMass() - pivot));
        f.scene.engine().runFrame(kStep);
        f.car->ESPCheck();
        const float sliding = std::fabs(c.aboutFrontAxle ? f.car->rearSlip : f.car->frontSlip);
        const float holding = std::fabs(c.aboutFrontAxle ? f.car->frontSlip : f.car->rearSlip);
        ASSERT_GT(sliding, 0.5f);
        ASSERT_LT(holding, 0.05f);
        // The front pair's slip flags oversteering, the rear pair's understeering.
        EXPECT_EQ(f.car->overSteering, !c.aboutFrontAxle);
        EXPECT_EQ(f.car->underSteering, c.aboutFrontAxle);
        EXPECT_TRUE(f.car->ESPAct);
        // Exactly at the threshold it acts; a hair above it, not.
        f.car->ESPThreshold = sliding;
        f.car->ESPCheck();
        EXPECT_TRUE(f.car->ESPAct);
        f.car->ESPThreshold = std::nextafter(sliding, 10.0f);
        f.car->ESPCheck();
        EXPECT_FALSE(f.car->ESPAct);
        EXPECT_FALSE(f.car->overSteering || f.car->underSteering);
    }
}

}  // namespace
}  // namespace car_test
