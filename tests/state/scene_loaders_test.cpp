// The background scene loader, the image splash, the delayed loader and the scene opener.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/media/canvas/canvas.h"
#include "state/scene/load_scene_manager.h"
#include "state/scene/scene_loader.h"
#include "state/scene/scene_loader_manager.h"
#include "state/scene/scene_opener_button.h"
#include "state/scene/splash_manager.h"
#include "state/scene/splashmanager.h"
#include "state_engine.h"

namespace {

using state_test::StateEngine;

// Starts in the driving scene, away from the splash's own load.
void StartInDrivingScene(StateEngine& game) {
    // The fatal assertions need a void function, and a failure here returns from this helper only:
    // the test that called it still runs on.
    ASSERT_TRUE(game->start());
    game->scenes().load("GamePlayScene");
    // The requested scene is given one frame to become the active one, so the check has to come
    // after it.
    game.frames(1);
    ASSERT_EQ(game.activeScene(), "GamePlayScene");
}

// Borrowed pointers to the components of the loader object. The tests read them only while the
// driving scene is still active, before the switch to the loaded scene.
struct LoaderUi {
    SceneLoader* loader;
    engine::Text* text;
    engine::Slider* slider;
};

// Puts the loader, its label and its slider on one object. The fields are set after AddComponent
// but before a frame has run; the load begins in the routine's first frame, so a test can still
// change them until then.
LoaderUi MakeSceneLoader(StateEngine& game, bool timed) {
    engine::GameObject& object = game->createObject("SceneLoader");
    auto& text = object.AddComponent<engine::Text>();
    auto& slider = object.AddComponent<engine::Slider>();
    // The slider carries a percentage, not a fraction: 1.5 s of a 3 s duration puts it at 50.
    slider.setRange(0, 100);
    auto& loader = object.AddComponent<SceneLoader>();
    loader.m_Text = engine::handleOf(text);
    loader.loadingSlider = engine::handleOf(slider);
    // True counts up over Duration and then activates the scene by itself; false holds the loaded
    // scene until ActivateScene is called.
    loader.isGamePlay = timed;
    loader.Duration = 3;
    loader.sceneName = SceneLoader::SceneName::MainMenuGarage;
    return {&loader, &text, &slider};
}

TEST(SceneLoader, PercentLabelHasThreeDigits) {
    const std::pair<float, const char*> cases[] = {{0.0f, "000%"},  {5.0f, "005%"},
                                                   {50.0f, "050%"}, {99.4f, "099%"},
                                                   {99.9f, "100%"}, {100.0f, "100%"}};
    for (const auto& [percent, label] : cases) {
        EXPECT_EQ(SceneLoader::PercentLabel(percent), label) << percent;
    }
    EXPECT_EQ(SceneLoader::SceneNameText(SceneLoader::SceneName::Menu), "Menu");
    EXPECT_EQ(SceneLoader::SceneNameText(SceneLoader::SceneName::MainMenuGarage), "MainMenuGarage");
}

TEST(SceneLoader, TimedModeCountsUpAndActivatesAfterItsDuration) {
    StateEngine game;
    StartInDrivingScene(game);
    LoaderUi ui = MakeSceneLoader(game, true);

    game.frames(1);  // the routine's first frame: the load begins
    // Half of the duration: 1.5 / 3 gives 50 on the label and the slider. The load has stopped at
    // 0.9, where it waits for its activation, so it does not count as done.
    game.seconds(1.5f);
    EXPECT_EQ(ui.text->text, "050%");
    EXPECT_NEAR(ui.slider->value(), 50.0f, 0.01f);
    EXPECT_NEAR(ui.loader->load()->progress(), 0.9f, 1e-4f);
    EXPECT_FALSE(ui.loader->load()->isDone());

    // The label rounds 2.9 / 3, or 96.7 %, up to 097%. The 0.2 s step after it crosses 3 s and
    // lets the scene in.
    game.seconds(1.4f);
    EXPECT_EQ(game.activeScene(), "GamePlayScene") << "held back until 3 s have passed";
    EXPECT_EQ(ui.text->text, "097%");  // 2.9 s of 3
    game.seconds(0.2f);
    EXPECT_EQ(game.activeScene(), "MainMenuGarage");
}

// A slow load activates only when it reaches 0.9, however long ago the time ran out.
TEST(SceneLoader, TimedModeWaitsForTheLoadWhenItIsSlower) {
    StateEngine game;
    StartInDrivingScene(game);
    // A frame lasts 1/60 s, so 300 frames make the 5 s. This has to be set before the loader's
    // first frame, when the load starts.
    game->scenes().setAsyncFrames(300);  // 0.9 after 5 s
    LoaderUi ui = MakeSceneLoader(game, true);
    game.frames(1);
    // Half a second past Duration, the label and slider stop at 100 instead of running on to 117
    // (3.5 / 3).
    game.seconds(3.5f);
    EXPECT_EQ(ui.text->text, "100%");
    EXPECT_EQ(ui.slider->value(), 100.0f);
    EXPECT_EQ(game.activeScene(), "GamePlayScene");
    // The total is now 4.9 s, just short of the load's 5 s; the next step brings it to 5.2 s.
    game.seconds(1.4f);
    EXPECT_EQ(game.activeScene(), "GamePlayScene");
    game.seconds(0.3f);
    EXPECT_EQ(game.activeScene(), "MainMenuGarage");
}

TEST(SceneLoader, ButtonModeShowsNoPercentageAndWaitsForTheButton) {
    StateEngine game;
    StartInDrivingScene(game);
    LoaderUi ui = MakeSceneLoader(game, false);
    // Far beyond the Duration of 3 s, which does not release the scene in this mode. The load is
    // ready at 0.9 and stays there.
    game.seconds(20.0f);
    EXPECT_EQ(game.activeScene(), "GamePlayScene");
    EXPECT_EQ(ui.text->text, "");
    EXPECT_NEAR(ui.loader->load()->progress(), 0.9f, 1e-4f);
    ui.loader->ActivateScene();
    game.frames(2);
    EXPECT_EQ(game.activeScene(), "MainMenuGarage");
}

TEST(SceneLoader, ASceneOutsideTheBuildLoadsNothing) {
    // The last argument lists the scenes of the build, here without Menu, so that asking for Menu
    // is a failing load.
    StateEngine game(state_test::StateFlowContent(), {}, nullptr,
                     {"Splash", "MainMenuGarage", "Loader", "GamePlayScene"});
    StartInDrivingScene(game);
    LoaderUi ui = MakeSceneLoader(game, true);
    // Replaces the garage set by MakeSceneLoader; it works because no frame has run since.
    ui.loader->sceneName = SceneLoader::SceneName::Menu;  // not in this build
    // Longer than Duration, so the timed activation would have come by now if there were a load to
    // activate.
    game.seconds(4.0f);
    EXPECT_EQ(game.activeScene(), "GamePlayScene");
    EXPECT_FALSE(ui.loader->isLoading());
    EXPECT_GE(game->log().count(engine::LogLevel::Error), 1u);
}

TEST(Splash_Manager, ProgressLabelRoundsHalfToEven) {
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties: the first goes down to
    // the even 12, the second up to the even 38.
    const std::pair<float, const char*> cases[] = {{0.0f, "LOADING 0%"},
                                                   {0.125f, "LOADING 12%"},
                                                   {0.375f, "LOADING 38%"},
                                                   {0.5f, "LOADING 50%"},
                                                   {1.0f, "LOADING 100%"}};
    for (const auto& [fill, label] : cases) {
        EXPECT_EQ(Splash_Manager::ProgressLabel(fill), label) << fill;
    }
}

TEST(Splash_Manager, FillsOverSplashTimeThenRecordsTheFirstLaunchAndLoadsTheGarage) {
    // A key already there (an earlier launch) is left as it is.
    for (const int earlier : {0, 7}) {
        StateEngine game;
        StartInDrivingScene(game);
        // 0 stands for a first launch, where the key must be absent and not stored as 0.
        if (earlier != 0) {
            game->prefs().setInt("IsFirstTimeOpen", earlier);
        }
        engine::GameObject& object = game->createObject("Splash");
        auto& bar = object.AddComponent<engine::Image>();
        auto& label = object.AddComponent<engine::Text>();
        auto& splash = object.AddComponent<Splash_Manager>();
        splash.FillBar = engine::handleOf(bar);
        splash.ProgressText = engine::handleOf(label);
        splash.SplashTime = 4;
        game.frames(1);  // starts from empty and takes its first step
        // One frame of 1/60 s out of a 4 s splash fills 1/240 of the bar.
        EXPECT_NEAR(bar.fillAmount, 1.0f / 240.0f, 1e-5f);

        game.seconds(2.0f);
        EXPECT_EQ(label.text, "LOADING 50%") << earlier;
        EXPECT_NEAR(bar.fillAmount, 0.5f, 0.01f);
        // On a first launch the key must not appear while the bar is still filling, so a splash
        // cut short at this point does not count as a launch.
        EXPECT_FALSE(game->prefs().hasKey("IsFirstTimeOpen") && earlier == 0);

        // 4.2 s in total passes the splash time of 4 s. A first launch stores 1, while the earlier
        // 7 must come through unchanged.
        game.seconds(2.2f);
        EXPECT_EQ(game.activeScene(), "MainMenuGarage") << earlier;
        EXPECT_EQ(game->prefs().getInt("IsFirstTimeOpen"), earlier == 0 ? 1 : earlier);
    }
}

// A splash time of zero or less (a slip in the scene) ends the splash at once instead of
// stalling on the first scene.
TEST(Splash_Manager, ANonPositiveSplashTimeGoesStraightOn) {
    for (const float time : {0.0f, -2.0f}) {
        StateEngine game;
        StartInDrivingScene(game);
        engine::GameObject& object = game->createObject("Splash");
        auto& bar = object.AddComponent<engine::Image>();
        auto& label = object.AddComponent<engine::Text>();
        auto& splash = object.AddComponent<Splash_Manager>();
        splash.FillBar = engine::handleOf(bar);
        splash.ProgressText = engine::handleOf(label);
        splash.SplashTime = time;
        // A handle turns false once its component is destroyed, so it tells whether the reference
        // to the bar can still be read after the frame.
        const auto barHandle = engine::handleOf(bar);
        game.frames(1);
        ASSERT_TRUE(barHandle) << "the garage loads in the background, not in the same frame";
        EXPECT_EQ(bar.fillAmount, 1.0f) << time;
        EXPECT_EQ(label.text, "LOADING 100%") << time;
        game.frames(2);
        EXPECT_EQ(game.activeScene(), "MainMenuGarage") << time;
        EXPECT_EQ(game->prefs().getInt("IsFirstTimeOpen"), 1) << time;
    }
}

// The slider splash moves its bar in physics steps of game time, so a paused game holds it; a
// launch finds "AppOpen" 1 ("all time", nothing written) or anything else ("ist time", 1 stored).
TEST(splashmanager, FillsItsSliderOnGameTimeThenRecordsTheLaunchAndLoadsTheGarage) {
    struct Case {
        int stored;  // 0: "AppOpen" absent
        const char* log;
        bool writes;
    };
    // In the third case a stored 2 is treated like an absent key and replaced by 1; only an exact
    // 1 counts as launched before.
    const Case cases[] = {{0, "ist time", true}, {1, "all time", false}, {2, "ist time", true}};
    for (const Case& c : cases) {
        StateEngine game;
        StartInDrivingScene(game);
        game.dropServices();
        if (c.stored != 0) {
            game->prefs().setInt("AppOpen", c.stored);
        }
        // Saving clears the unsaved mark left by setInt, so hasUnsavedChanges at the end tells
        // whether the splash itself wrote something.
        game->prefs().save();
        game->log().clear();
        engine::GameObject& object = game->createObject("Splash");
        auto& slider = object.AddComponent<engine::Slider>();
        auto& splash = object.AddComponent<splashmanager>();
        splash.sceneLoadingTime = 3;
        splash.sliderValue = engine::handleOf(slider);

        game.frames(1);
        // The slider counts in seconds, its maximum being the loading time, so 1.5 s of play must
        // read 1.5. The 0.05 tolerance leaves room for the physics steps.
        EXPECT_EQ(slider.maxValue, 3.0f) << c.stored;
        game.seconds(1.5f);
        EXPECT_NEAR(slider.value(), 1.5f, 0.05f) << c.stored;
        game->time().setTimeScale(0);
        // With the time scale at 0 these 5 s add nothing; counted in real time they would have
        // ended the 3 s splash.
        game.seconds(5.0f);
        EXPECT_NEAR(slider.value(), 1.5f, 0.05f) << "paused: " << c.stored;
        EXPECT_EQ(game.activeScene(), "GamePlayScene") << c.stored;
        game->time().setTimeScale(1);
        // Game time comes to 2.9 s, with the pause left out, and the following 0.2 s takes it past
        // 3 s.
        game.seconds(1.4f);
        EXPECT_EQ(game.activeScene(), "GamePlayScene") << c.stored;
        EXPECT_FALSE(splash.isLoaded()) << c.stored;

        game.seconds(0.2f);
        EXPECT_EQ(game.activeScene(), "MainMenuGarage") << c.stored;
        EXPECT_TRUE(game->log().contains(engine::LogLevel::Info, c.log)) << c.stored;
        EXPECT_EQ(game->prefs().getInt("AppOpen"), 1) << c.stored;
        EXPECT_EQ(game->prefs().hasUnsavedChanges(), c.writes) << c.stored;
    }
}

// Slips in the first scene's content are reported and never keep the player on the splash.
TEST(splashmanager, WithoutASliderOrWithANegativeTimeItStillGoesOn) {
    struct Case {
        bool slider;
        float time;
        float before;  // seconds after which it is still on the splash
        float after;   // seconds after which the garage is loaded
        const char* error;
    };
    // Without a slider the 2 s wait is still kept, between 1.9 and 2.2 s. A negative time leaves
    // no wait, so the garage must be there within 0.1 s.
    const Case cases[] = {{false, 2.0f, 1.9f, 2.2f, "has no slider"},
                          {true, -1.0f, 0.0f, 0.1f, "negative loading time"}};
    for (const Case& c : cases) {
        StateEngine game;
        StartInDrivingScene(game);
        game->log().clear();
        engine::GameObject& object = game->createObject("Splash");
        auto& splash = object.AddComponent<splashmanager>();
        splash.sceneLoadingTime = c.time;
        if (c.slider) {
            splash.sliderValue = engine::handleOf(object.AddComponent<engine::Slider>());
        }
        game.seconds(c.before);
        EXPECT_EQ(game.activeScene(), "GamePlayScene") << c.error;
        game.seconds(c.after - c.before);
        EXPECT_EQ(game.activeScene(), "MainMenuGarage") << c.error;
        EXPECT_TRUE(game->log().containsSubstring(engine::LogLevel::Error, c.error)) << c.error;
    }
}

TEST(LoadSceneManager, LoadsItsSceneAfterTheDelay) {
    StateEngine game;
    StartInDrivingScene(game);
    auto& manager = game->createObject("Load").AddComponent<LoadSceneManager>();
    EXPECT_EQ(manager.sceneName, "MainMenu");
    manager.sceneName = "MainMenuGarage";
    // The delay is bracketed: nothing has happened at 2.9 s, and the scene is loaded by 3.2 s.
    game.seconds(2.9f);
    EXPECT_EQ(game.activeScene(), "GamePlayScene");
    game.seconds(0.3f);
    EXPECT_EQ(game.activeScene(), "MainMenuGarage");

    // Its default "MainMenu" is not in this game's build: the engine reports it and the garage
    // stays.
    game->createObject("Load").AddComponent<LoadSceneManager>();
    // Cleared before the delay runs out, so that the error counted below comes from the failed
    // load.
    game->log().clear();
    game.seconds(3.2f);
    EXPECT_EQ(game.activeScene(), "MainMenuGarage");
    EXPECT_GE(game->log().count(engine::LogLevel::Error), 1u);
}

// Both entry points store the target, put the game back to normal speed and go to the Loader.
TEST(SceneOpenerButton, StoresTheTargetRestoresTimeAndLoadsTheLoader) {
    for (const bool viaOnClick : {false, true}) {
        StateEngine game;
        StartInDrivingScene(game);
        // Paused first, because otherwise a time scale of 1 afterwards would prove nothing.
        game->time().setTimeScale(0);
        auto& opener = game->createObject("Opener").AddComponent<SceneOpenerButton>();
        opener.sceneName = "MainMenuGarage";
        viaOnClick ? opener.OnClick() : opener.SceneLoad();
        // The target is a static member, set before the switch, so it can be read without the
        // opener once the Loader scene is active.
        EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, "MainMenuGarage");
        EXPECT_EQ(game->time().timeScale(), 1.0f);
        game.frames(1);
        EXPECT_EQ(game.activeScene(), "Loader");
    }
}

}  // namespace
