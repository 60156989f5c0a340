#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "state/car/kelvo_create_audio_source.h"
#include "state/car/kelvo_ground_materials.h"
#include "state/car/kelvo_skidmarks.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

// A handbrake slide at 20 m/s with the tail swinging out, in drift mode.
void Slide(CarScene& scene, Kelvo_CarControllerV3& car) {
    scene.seconds(1.0f);
    scene.body().setVelocity(car.transform().forward() * 20.0f);
    scene.body().setAngularVelocity({0.0f, 1.5f, 0.0f});
    for (int frame = 0; frame < 40; ++frame) {
        car.handbrakeInput = 1.0f;
        scene.frames(1);
    }
}

// The settings switch skidmarks and ground particles off for every wheel made afterwards.
TEST(CarEffectSwitches, SkidmarksAndGroundParticlesFollowTheSettings) {
    for (const bool off : {false, true}) {
        CarScene scene;
        Kelvo_Settings::Instance()->dontUseSkidmarks = off;
        Kelvo_Settings::Instance()->dontUseAnyParticleEffects = off;
        TheManager::driftMode = true;
        Kelvo_CarControllerV3& car = scene.SpawnCar();
        scene.UseMobileControls();
        const std::size_t grounds = Kelvo_GroundMaterials::Instance()->frictions.size();
        Slide(scene, car);

        float slip = 0.0f;
        bool smoke = false;
        for (Kelvo_WheelCollider* wheel : scene.wheels()) {
            slip = std::max(slip, wheel->wheelSlipAmountSideways);
            EXPECT_EQ(static_cast<bool>(wheel->skidmarks), !off) << off;
            EXPECT_EQ(wheel->allWheelParticles.size(), off ? 0u : grounds) << off;
            for (const auto& particles : wheel->allWheelParticles) {
                smoke = smoke || (particles && particles->emissionEnabled);
            }
        }
        ASSERT_GT(slip, 0.25f) << off;
        Kelvo_Skidmarks* layer = scene.engine().findObjectOfType<Kelvo_Skidmarks>().get();
        const int marks = layer ? layer->numMarks() : 0;
        if (off) {
            EXPECT_EQ(marks, 0);
        } else {
            EXPECT_GT(marks, 0);
            EXPECT_TRUE(smoke);
        }
        TheManager::driftMode = false;
    }
}

// With shared sources the four wheels use the car's one skid source; without, each wheel makes
// its own where it sits.
TEST(CarEffectSwitches, SkidSoundIsSharedOrOnePerWheel) {
    for (const bool shared : {true, false}) {
        CarScene scene;
        Kelvo_Settings::Instance()->useSharedAudioSources = shared;
        Kelvo_CarControllerV3& car = scene.SpawnCar();

        std::set<const engine::AudioSource*> sources;
        for (Kelvo_WheelCollider* wheel : scene.wheels()) {
            const engine::AudioSource* source = wheel->audioSource.get();
            ASSERT_NE(source, nullptr);
            sources.insert(source);
            EXPECT_TRUE(source->loop);
            EXPECT_EQ(source->volume, 0.0f);
            EXPECT_EQ(source->minDistance, 5.0f);
            EXPECT_EQ(source->maxDistance, 50.0f);
            if (!shared) {
                EXPECT_EQ(source->transform().position(), wheel->transform().position());
            }
        }
        EXPECT_EQ(sources.size(), shared ? 1u : 4u);

        const engine::Transform* holder =
            car.transform().findChild(Kelvo_CreateAudioSource::kHolderName);
        ASSERT_NE(holder, nullptr);
        std::size_t named = 0;
        for (int i = 0; i < holder->childCount(); ++i) {
            named += holder->child(i).gameObject().name() == "Skid Sound AudioSource" ? 1 : 0;
        }
        EXPECT_EQ(named, sources.size()) << shared;
    }
}

// With one shared skid source, the wheel slipping most is the one that plays it: every other
// wheel counts as skidding behind it (ties leave each of the top wheels free to play).
TEST(CarEffectSwitches, TheWheelSlippingMostOwnsTheSharedSkidSound) {
    CarScene scene;
    scene.SpawnCar();
    scene.frames(1);
    const std::vector<Kelvo_WheelCollider*> wheels = scene.wheels();
    struct Case {
        float slips[4];
        bool skidding[4];
    };
    const Case cases[] = {
        {{0.1f, 0.9f, 0.3f, 0.2f}, {true, false, true, true}},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {false, false, false, false}},
        {{0.5f, 0.2f, 0.5f, 0.1f}, {false, true, false, true}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < 4; ++i) {
            wheels[i]->totalSlip = c.slips[i];
        }
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(wheels[i]->isSkidding(), c.skidding[i]) << i << " " << c.slips[i];
        }
    }
}

}  // namespace
}  // namespace car_test
