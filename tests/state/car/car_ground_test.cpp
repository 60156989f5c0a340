#include <gtest/gtest.h>

#include "engine/media/render/effects.h"
#include "engine/physics/body.h"
#include "state/car/kelvo_ground_materials.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

// The test ground: asphalt for |x| < 30, the dirt road for 30 < x < 40, the terrain patch for
// 40 < x < 80 (layer 1 below x = 60, layer 3 above).
struct GroundFixture {
    CarScene scene;
    Kelvo_CarControllerV3* car = nullptr;

    explicit GroundFixture(const engine::Vector3& at = {0.0f, 0.5f, 0.0f}, float yaw = 0.0f) {
        car = &scene.SpawnCar(at, yaw);
        scene.UseMobileControls();
        scene.seconds(0.5f);
    }
    void MoveTo(const engine::Vector3& at) {
        car->transform().setPosition(at);
        scene.body().setVelocity({});
        scene.body().setAngularVelocity({});
        scene.seconds(0.5f);
    }
};

TEST(CarGround, DirtRoadRaisesTheSandValueByAQuarterPerWheel) {
    GroundFixture f({35.0f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(f.car->sandValue, 1.0f);
    EXPECT_FLOAT_EQ(f.car->offroadValue, 0.0f);
    const auto* wheel = f.car->RearLeftWheelCollider->wheelCollider();
    EXPECT_FLOAT_EQ(wheel->forwardFriction().stiffness, 0.9f);
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction().stiffness, 0.85f);
    EXPECT_FLOAT_EQ(wheel->wheelDampingRate(), 2.0f);

    // Lifted off, every wheel gives its share back at once; landing takes it again.
    f.car->transform().setPosition({35.0f, 20.0f, 0.0f});
    f.scene.body().setVelocity({});
    f.scene.frames(3);
    EXPECT_FLOAT_EQ(f.car->sandValue, 0.0f);
    f.MoveTo({35.0f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(f.car->sandValue, 1.0f);
}

TEST(CarGround, CarAcrossTheRoadEdgeCountsOnlyTheWheelsOnDirt) {
    // Facing +x at the road's edge: the front wheels on dirt, the rear ones on asphalt.
    GroundFixture f({30.0f, 0.5f, 0.0f}, 90.0f);
    EXPECT_FLOAT_EQ(f.car->sandValue, 0.5f);
    EXPECT_TRUE(f.car->FrontLeftWheelCollider->sandSet);
    EXPECT_FALSE(f.car->RearLeftWheelCollider->sandSet);
}

TEST(CarGround, TerrainLayersSetOffroadAndSandValues) {
    GroundFixture f({50.0f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(f.car->offroadValue, 1.0f);
    EXPECT_FLOAT_EQ(f.car->sandValue, 0.0f);
    // Layer 1 takes ground entry 3.
    const auto* wheel = f.car->FrontRightWheelCollider->wheelCollider();
    EXPECT_FLOAT_EQ(wheel->forwardFriction().stiffness, 0.85f);
    EXPECT_FLOAT_EQ(wheel->wheelDampingRate(), 1.5f);

    f.MoveTo({70.0f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(f.car->offroadValue, 1.0f);
    EXPECT_FLOAT_EQ(f.car->sandValue, 1.0f);

    // Back onto layer 1: the sand share goes, the offroad share stays.
    f.MoveTo({50.0f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(f.car->offroadValue, 1.0f);
    EXPECT_FLOAT_EQ(f.car->sandValue, 0.0f);
}

TEST(CarGround, LeavingTheTerrainForAListedGroundGivesBackTheOffroadShare) {
    GroundFixture f({70.0f, 0.5f, 0.0f});
    ASSERT_FLOAT_EQ(f.car->offroadValue, 1.0f);
    f.MoveTo({35.0f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(f.car->offroadValue, 0.0f);
    EXPECT_FLOAT_EQ(f.car->sandValue, 1.0f);
    for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
        EXPECT_FALSE(wheel->offroadSet);
    }
    f.MoveTo({0.0f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(f.car->offroadValue, 0.0f);
    EXPECT_FLOAT_EQ(f.car->sandValue, 0.0f);
}

// A slide on the dirt road in drift mode: the rears slip well past the ground's smoke limit.
void Slide(GroundFixture& f) {
    f.MoveTo({35.0f, 0.5f, -100.0f});
    f.scene.body().setVelocity(f.car->transform().forward() * 20.0f);
    f.scene.body().setAngularVelocity({0.0f, 1.5f, 0.0f});
    for (int frame = 0; frame < 20; ++frame) {
        f.car->handbrakeInput = 1.0f;
        f.scene.frames(1);
    }
}

TEST(CarGround, DriftSmokeShowsOnlyInDriftMode) {
    GroundFixture f;
    Slide(f);
    Kelvo_WheelCollider& rear = *f.car->RearRightWheelCollider;
    ASSERT_GT(rear.wheelSlipAmountSideways, 0.15f);
    ASSERT_EQ(rear.allWheelParticles.size(), 4u);
    EXPECT_FALSE(rear.allWheelParticles[1]->gameObject().activeSelf());

    TheManager::driftMode = true;
    Slide(f);
    ASSERT_GT(rear.wheelSlipAmountSideways, 0.15f);
    const engine::ParticleSystem& dust = *rear.allWheelParticles[1];
    EXPECT_TRUE(dust.gameObject().activeSelf());
    EXPECT_TRUE(dust.emissionEnabled);
    EXPECT_TRUE(rear.ap);

    // Once the slide ends the dust stops at once, and its object goes a second after the last
    // slipping step.
    f.scene.body().setVelocity({});
    f.scene.body().setAngularVelocity({});
    ASSERT_TRUE(f.scene.framesUntil([&] { return !dust.emissionEnabled; }, 10));
    f.scene.seconds(0.5f);
    EXPECT_TRUE(dust.gameObject().activeSelf());
    EXPECT_TRUE(rear.ap);
    f.scene.seconds(0.7f);
    EXPECT_FALSE(dust.gameObject().activeSelf());
    EXPECT_FALSE(rear.ap);
}

TEST(CarGround, BurntTyresShowRimSparksWhenTheCarHasThemAndNothingWhenNot) {
    GroundFixture f;
    TheManager::driftMode = true;
    TheManager::burnedTires = true;
    // No rim sparks on the car: the slide simply shows nothing.
    Slide(f);
    Kelvo_WheelCollider& rear = *f.car->RearRightWheelCollider;
    ASSERT_GT(rear.wheelSlipAmountSideways, 0.15f);
    EXPECT_FALSE(rear.allWheelParticles[1]->emissionEnabled);

    auto sparks = [&](const char* name) {
        engine::GameObject& o = f.scene.engine().createObject(name);
        engine::ParticleSystem& p = o.AddComponent<engine::ParticleSystem>();
        p.emissionEnabled = false;
        return engine::handleOf(p);
    };
    f.car->rimSparkleRL = sparks("Rim Sparks RL");
    f.car->rimSparkleRR = sparks("Rim Sparks RR");
    Slide(f);
    EXPECT_TRUE(f.car->rimSparkleRL->emissionEnabled);
    EXPECT_TRUE(f.car->rimSparkleRR->emissionEnabled);
}

// A terrain layer mapped to a ground entry that does not exist still counts as offroad (and
// as sand for layers 0 and 3), and the wheel keeps the car's own grip.
TEST(CarGround, TerrainLayerMappedPastTheGroundListKeepsTheCarsGrip) {
    GroundFixture f;
    Kelvo_GroundMaterials::Instance()->terrainSplatMapIndex = {0, 99, 2, -1};
    struct Case {
        float x;
        float sandValue;
    };
    for (const Case c : {Case{50.0f, 0.0f}, Case{70.0f, 1.0f}}) {
        f.MoveTo({c.x, 0.5f, 0.0f});
        EXPECT_FLOAT_EQ(f.car->offroadValue, 1.0f) << c.x;
        EXPECT_FLOAT_EQ(f.car->sandValue, c.sandValue) << c.x;
        for (Kelvo_WheelCollider* wheel : f.scene.wheels()) {
            const auto* collider = wheel->wheelCollider();
            EXPECT_FLOAT_EQ(collider->forwardFriction().stiffness, wheel->orgForwardStiffness);
            EXPECT_FLOAT_EQ(collider->sidewaysFriction().stiffness,
                            wheel->orgSidewaysStiffness * wheel->tractionHelpedSidewaysStiffness);
            EXPECT_FLOAT_EQ(collider->wheelDampingRate(), 1.0f) << c.x;
        }
    }
}

}  // namespace
}  // namespace car_test
