/*
 * Runs the saved car through the real scene sequence, from garage to Loader to driving scene, and
 * checks that its data and paint survive the change. The fixture saves the car before the game
 * starts and confirms that the garage was reached. Each test then prepares TheManager's statics,
 * makes the trip and looks at those statics, the shared material and the error log.
 */
#include <gtest/gtest.h>

#include "engine/media/render/material.h"
#include "engine/media/render/renderer.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/scene/scene_loader_manager.h"
#include "state/the_manager.h"
#include "tests/state/state_engine.h"

namespace {

using state_test::StateEngine;

// From the garage through the Loader to the driving scene, with car "010" saved.
struct LoaderFixture {
    // The preferences are written before start() so that the first scenes already find a saved
    // car. The checks are EXPECT because a fatal gtest assertion returns from its function, which
    // a constructor does not allow.
    LoaderFixture() {
        SetPref(game->prefs(), PrefKeys::CurrentCarID, "010");
        SetPref(game->prefs(), PrefKeys::CurrentRimID, "010", "010");
        SetPref(game->prefs(), PrefKeys::CurrentTireSizeID, "040", "010");
        SetPref(game->prefs(), PrefKeys::CurrentTireType, "Standard", "010");
        EXPECT_TRUE(game->start());
        game.seconds(3.5f);
        EXPECT_EQ(game.activeScene(), "MainMenuGarage");
    }
    // The target name is set before the Loader scene is requested. A failed ASSERT here leaves
    // this helper but not the calling test, which carries on.
    void DriveThroughTheLoader() {
        SceneLoaderManager::sceneNameToLoad = "GamePlayScene";
        game->scenes().load("Loader");
        game.seconds(3.5f);
        ASSERT_EQ(game.activeScene(), "GamePlayScene");
    }
    // The country lookup, with no service configured, logs its one failure on every launch.
    std::size_t Errors() {
        // At most one record is taken off, so a second failed lookup would still count as an
        // error. The subtraction cannot wrap below zero, since it happens only when such an Error
        // record exists.
        const std::size_t lookup =
            game->log().containsSubstring(engine::LogLevel::Error, "Error fetching country") ? 1
                                                                                             : 0;
        return game->log().count(engine::LogLevel::Error) - lookup +
               game->log().count(engine::LogLevel::Exception);
    }
    StateEngine game;
};

TEST(CarLoader, TheReferenceCarsDataIsFoundOnEveryLoaderPass) {
    LoaderFixture f;
    // A value the trip has to replace: if the level were left alone, it would still read 4.
    TheManager::currentCarLevel = 4;
    f.DriveThroughTheLoader();
    EXPECT_EQ(TheManager::currentCarLevel, 1);
    EXPECT_EQ(f.Errors(), 0u);
}

TEST(CarLoader, GaragePaintIsStillOnTheSharedMaterialsInTheDrivingScene) {
    LoaderFixture f;
    TheManager::GetMaterials();
    SetPref(f.game->prefs(), PrefKeys::CurrentBodyColor, {0.2f, 0.4f, 0.6f, 1.0f}, "010");
    SetPref(f.game->prefs(), PrefKeys::CurrentBodySoftness, 0.97f, "010");
    SetPref(f.game->prefs(), PrefKeys::CurrentBodyMetallic, 0.3f, "010");
    TheManager::GetCurrentCarValues(true);
    TheManager::SetPartColors();
    // Kept only to compare addresses. Equality after the trip shows that the painted object itself
    // is in use, not a newly loaded one.
    const engine::Material* painted = TheManager::carMainMaterial.get();
    f.DriveThroughTheLoader();

    TheManager::CreateCarForGamePlay(f.game->findByName("CarStartPosition")->transform());
    EXPECT_EQ(f.Errors(), 0u);
    auto shared = f.game->resources().load<engine::Material>("CarMaterials/carpaint_main");
    EXPECT_EQ(shared.get(), painted);
    EXPECT_EQ(shared, TheManager::carMainMaterial);
    engine::GameObject& body =
        TheManager::refs.carObject->transform().findChild("c/Chassis/Body")->gameObject();
    EXPECT_EQ(body.component<engine::MeshRenderer>()->sharedMaterial(), shared);

    const engine::Color color = shared->color();
    EXPECT_NEAR(color.r, 0.2f, 1e-5f);
    EXPECT_NEAR(color.g, 0.4f, 1e-5f);
    EXPECT_NEAR(color.b, 0.6f, 1e-5f);
    EXPECT_NEAR(color.a, 1.0f, 1e-5f);
    EXPECT_NEAR(shared->getFloat("_Glossiness"), 0.8924f, 1e-5f);
    EXPECT_NEAR(shared->getFloat("_ReflectionGlossiness"), 0.97f, 1e-5f);
    EXPECT_NEAR(shared->getFloat("_Metallic"), 0.3f, 1e-5f);
}

}  // namespace
