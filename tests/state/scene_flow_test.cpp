// The game's own scenes played through the engine: splash, garage, Loader, driving scene,
// Loader, garage, with the buttons pressed through the input layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "services/ads/ads_manager.h"
#include "state/scene/scene_loader_manager.h"
#include "state/the_manager.h"
#include "state_engine.h"

namespace {

using state_test::StateEngine;

TEST(SceneFlow, SplashGarageLoaderDrivingLoaderGarage) {
    StateEngine game;
    ASSERT_TRUE(game->start());
    EXPECT_EQ(game.activeScene(), "Splash");

    game.seconds(2.9f);
    EXPECT_EQ(game.activeScene(), "Splash") << "the splash bar takes 3 s";
    game.seconds(0.6f);
    ASSERT_EQ(game.activeScene(), "MainMenuGarage");
    EXPECT_EQ(game->prefs().getInt("AppOpen"), 1);
    EXPECT_TRUE(game->log().contains(engine::LogLevel::Info, "ist time"));

    game.tap("Canvas/DriveButton");
    ASSERT_EQ(game.activeScene(), "Loader");
    EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, "GamePlayScene");
    game.seconds(3.5f);
    ASSERT_EQ(game.activeScene(), "GamePlayScene");

    game.tap("Canvas/GarageButton");
    ASSERT_EQ(game.activeScene(), "Loader");
    game.seconds(3.5f);
    ASSERT_EQ(game.activeScene(), "MainMenuGarage");

    const std::vector<std::string> expected = {"Splash",        "MainMenuGarage", "Loader",
                                               "GamePlayScene", "Loader",         "MainMenuGarage"};
    EXPECT_EQ(game.scenesSeen, expected);
    // Only the country lookup's failure (no service configured) is an error line.
    EXPECT_EQ(game->log().count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(game->log().containsSubstring(engine::LogLevel::Error,
                                              "Error fetching country: no country service"));
    EXPECT_EQ(game->log().count(engine::LogLevel::Exception), 0u);
}

// The ad facade of the first scene stays the one instance through the scene changes, with its
// ad-break panel kept with it and hidden until an ad break.
TEST(SceneFlow, TheFirstScenesAdFacadeIsKeptWithItsHiddenBreakPanel) {
    StateEngine game;
    ASSERT_TRUE(game->start());
    game.frames(1);
    ASSERT_TRUE(AdsManager::instance);
    AdsManager* first = AdsManager::instance.get();
    for (const char* scene : {"MainMenuGarage", "GamePlayScene"}) {
        SceneLoaderManager::sceneNameToLoad = scene;
        game->scenes().load("Loader");
        game.seconds(3.5f);
        ASSERT_EQ(game.activeScene(), scene);
        EXPECT_EQ(AdsManager::instance.get(), first) << scene;
        ASSERT_TRUE(first->adBreakPanel) << scene;
        EXPECT_FALSE(first->adBreakPanel->activeSelf()) << scene;
    }
}

// The first launch is recorded once: a relaunch on the same data logs "all time" and writes
// nothing of the splash's on its way to the garage (the ad layer counts the launch).
TEST(SceneFlow, FirstLaunchKeyIsWrittenOnce) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / "driftyard_state_first_launch";
    std::filesystem::remove_all(data);
    {
        StateEngine game(state_test::StateFlowContent(), data);
        ASSERT_TRUE(game->start());
        game.seconds(3.5f);
        ASSERT_EQ(game.activeScene(), "MainMenuGarage");
        EXPECT_TRUE(game->log().contains(engine::LogLevel::Info, "ist time"));
        EXPECT_FALSE(game->log().contains(engine::LogLevel::Info, "all time"));
    }
    {
        StateEngine game(state_test::StateFlowContent(), data);
        EXPECT_EQ(game->prefs().getInt("AppOpen"), 1);
        ASSERT_TRUE(game->start());
        game.seconds(3.5f);
        ASSERT_EQ(game.activeScene(), "MainMenuGarage");
        EXPECT_TRUE(game->log().contains(engine::LogLevel::Info, "all time"));
        EXPECT_FALSE(game->log().contains(engine::LogLevel::Info, "ist time"));
        EXPECT_EQ(game->prefs().getInt("AppOpen"), 1);
        EXPECT_EQ(game->prefs().getInt("GameSession"), 2);
    }
    std::filesystem::remove_all(data);
}

// Whatever the caller left behind, the Loader shows its bar for 3 s and then loads one scene,
// once: the stored target, or the garage when there is nothing usable to load.
TEST(SceneFlow, LoaderLoadsItsTargetOnceAfterThreeSecondsOrFallsBackToTheGarage) {
    struct Case {
        std::optional<std::string> stored;
        float timeScale;  // what the caller left the game at
        const char* expected;
        bool error;
    };
    const Case cases[] = {
        {"GamePlayScene", 1.0f, "GamePlayScene", false},
        {"GamePlayScene", 0.0f, "GamePlayScene", false},
        {std::nullopt, 1.0f, "MainMenuGarage", true},
        {"", 1.0f, "MainMenuGarage", true},
        {"Nowhere", 0.0f, "MainMenuGarage", true},
        {"Loader", 1.0f, "MainMenuGarage", true},
    };
    for (const Case& c : cases) {
        const std::string label = c.stored.value_or("(none)");
        StateEngine game;
        ASSERT_TRUE(game->start());
        SceneLoaderManager::sceneNameToLoad = c.stored;
        game->time().setTimeScale(c.timeScale);
        game->scenes().load("Loader");
        game.frames(1);
        ASSERT_EQ(game.activeScene(), "Loader") << label;
        game->log().clear();

        game.seconds(2.9f);
        EXPECT_EQ(game.activeScene(), "Loader") << label;
        game.seconds(0.2f);
        EXPECT_EQ(game.activeScene(), c.expected) << label;
        EXPECT_EQ(game->time().timeScale(), 1.0f) << label;
        game.seconds(5.0f);
        const std::vector<std::string> expected = {"Splash", "Loader", c.expected};
        EXPECT_EQ(game.scenesSeen, expected) << label;
        EXPECT_EQ(game->log().containsSubstring(engine::LogLevel::Error, "going to MainMenuGarage"),
                  c.error)
            << label;
    }
}

// On entry the Loader reads the saved current car into the game state for the next scene.
TEST(SceneFlow, LoaderReloadsTheSavedCurrentCar) {
    StateEngine game;
    ASSERT_TRUE(game->start());
    game->prefs().setString("CurrentCarID", "010");
    game->prefs().setString("010CurrentRimID", "005");
    game->prefs().setString("010CurrentVinylName", "003");
    TheManager::currentCarID = "020";
    SceneLoaderManager::sceneNameToLoad = "GamePlayScene";
    game->scenes().load("Loader");
    game.frames(2);
    ASSERT_EQ(game.activeScene(), "Loader");
    EXPECT_EQ(TheManager::currentCarID, "010");
    EXPECT_EQ(TheManager::currentRimID, "005");
    EXPECT_EQ(TheManager::currentVinylID, "003");
}

TEST(SceneFlow, LoaderFillsItsBarOverThreeSeconds) {
    StateEngine game;
    ASSERT_TRUE(game->start());
    SceneLoaderManager::sceneNameToLoad = "GamePlayScene";
    game->scenes().load("Loader");
    game.frames(2);  // activation, then the loader's first frame
    auto bar = game->findPath("Canvas/LoadingBarFill")->component<engine::Image>();
    const float start = bar->fillAmount;
    EXPECT_LT(start, 0.05f);
    game.seconds(1.5f);
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.02f);
}

}  // namespace
