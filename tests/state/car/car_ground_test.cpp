#include <gtest/gtest.h>

#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "engine/physics/body.h"
#include "state/car/kelvo_ground_materials.h"
#include "tests/state/car/car_assembly_scene.h"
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
            EXPECT_FLOAT_EQ(collider->wheelDampingRate(),
                            Kelvo_GroundMaterials::Instance()->frictions[0].damp)
                << c.x;
        }
    }
}

// The assembled car carries the offroad sound, the dust and the shared skid material.
struct AssembledGround {
    AssemblyScene scene;
    Kelvo_CarControllerV3* car = nullptr;
    AssembledGround() {
        scene.Build();
        car = &scene.controller();
        scene.scene.UseMobileControls();
        scene.frames(30);
    }
    void MoveTo(const engine::Vector3& at, float yaw = 0.0f) {
        car->transform().setPositionAndRotation(at, engine::Quaternion::euler(0.0f, yaw, 0.0f));
        car->rigid->body().setVelocity({});
        car->rigid->body().setAngularVelocity({});
        scene.frames(30);
    }
    float Drag() { return car->rigid->body().drag(); }
    engine::AudioSource& Sound() { return *TheManager::refs.offroadAudioSource; }
    engine::Color Skid() { return TheManager::refs.skidMat->color(); }
    engine::ParticleSystem& Dust() { return *car->defaultOffroadParticle; }
};

void ExpectColor(const engine::Color& actual, const engine::Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(CarGround, DirtShowsDustAndOrangeSkidsWithoutAddingDrag) {
    AssembledGround f;
    f.MoveTo({35.0f, 0.6f, 0.0f});
    ASSERT_FLOAT_EQ(f.car->sandValue, 1.0f);
    EXPECT_FLOAT_EQ(f.Drag(), 0.1f);
    EXPECT_TRUE(f.Sound().gameObject().activeSelf());
    EXPECT_FLOAT_EQ(f.Sound().volume, 0.0f);
    ExpectColor(f.Skid(), {1.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_TRUE(f.Dust().emissionEnabled);
    ExpectColor(f.car->mainOffroadParticleModule->startColor, {0.7f, 0.49f, 0.35f, 0.7f});

    // Half the wheels on dirt: half the dust.
    f.MoveTo({30.0f, 0.6f, 0.0f}, 90.0f);
    ASSERT_FLOAT_EQ(f.car->sandValue, 0.5f);
    EXPECT_NEAR(f.car->mainOffroadParticleModule->startColor.a, 0.35f, 1e-5f);
    EXPECT_FLOAT_EQ(f.Drag(), 0.1f);

    // Off the dirt again.
    f.MoveTo({0.0f, 0.6f, 0.0f});
    EXPECT_FLOAT_EQ(f.Drag(), 0.1f);
    EXPECT_FALSE(f.Sound().gameObject().activeSelf());
    ExpectColor(f.Skid(), {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(f.Dust().emissionEnabled);
}

TEST(CarGround, TerrainDragShrinksWithOffroadAbilityAndTheSoundGrowsWithSpeed) {
    AssembledGround f;
    TheManager::currentOffroadAbility = 2.0f;
    f.MoveTo({50.0f, 0.6f, 0.0f});
    ASSERT_FLOAT_EQ(f.car->offroadValue, 1.0f);
    EXPECT_FLOAT_EQ(f.car->sandValue, 0.0f);
    EXPECT_NEAR(f.Drag(), 0.2f, 1e-6f);
    EXPECT_FALSE(f.Dust().emissionEnabled);
    f.car->speed = 25.0f;
    f.car->OffroadAndTireSlip();
    EXPECT_NEAR(f.Sound().volume, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace car_test
