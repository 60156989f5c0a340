// The names scenes and templates use for the game-state components: type names, content fields,
// the methods buttons and animation events call, and the start values of a fresh component.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "state/behaviours/bg_randomizer.h"
#include "state/behaviours/rotate_game_object.h"
#include "state/behaviours/tween_alpha_ui.h"
#include "state/scene/load_scene_manager.h"
#include "state/scene/scene_loader.h"
#include "state/scene/splashmanager.h"
#include "state_engine.h"

namespace {

using state_test::StateEngine;

// Looks every name up in the registry the way a scene or template has to, by its exact spelling,
// so renaming a type, field or method fails here. The check runs one way: a name in the table must
// exist, while extra names in the registry pass unnoticed.
TEST(StateRegistry, EveryComponentHasItsContentFieldsAndMethods) {
    struct Row {
        const char* type;
        std::vector<std::string> fields;
        std::vector<std::string> methods;  // methods and routines
    };
    // An empty list means nothing is checked on that side; for GarbageMemoryManager the type alone
    // has to be registered.
    const Row rows[] = {
        {"splashmanager", {"sceneLoadingTime", "sliderValue"}, {"OnGameStart"}},
        {"Splash_Manager", {"FillBar", "ProgressText", "SplashTime"}, {}},
        {"LoadSceneManager", {"delay", "sceneName"}, {"LoadScene"}},
        {"SceneLoader",
         {"m_Text", "loadingSlider", "Duration", "current", "startLoading", "isGamePlay",
          "sceneName"},
         {"ActivateScene"}},
        {"SceneLoaderManager", {"LoadingBarFill"}, {}},
        {"SceneOpenerButton", {"sceneName"}, {"SceneLoad", "OnClick"}},
        {"GarbageMemoryManager", {}, {}},
        {"AnimEvent", {}, {"CloseFade"}},
        {"DisableObjectButton", {"objectToDisable"}, {"OnClick"}},
        {"EnableObjectButton", {"objectToEnable"}, {"OnClick"}},
        {"TimedDestroyer", {"time"}, {}},
        {"TimedDestroyerMultiple", {"time"}, {}},
        {"SliderDecreaseValueOverTime", {"slider", "time"}, {}},
        {"RotateGameObject",
         {"rot_speed_x", "rot_speed_y", "rot_speed_z", "local", "useUnscaledTime"},
         {}},
        {"BackButton", {}, {"ChangeBackButtonsStatus"}},
        {"BGRandomizer", {"backgrounds", "displayDuration", "fadeDuration", "bgImage"}, {}},
        {"DeviceChecker", {"phoneModel", "uiElement", "currentPosX", "currentPosY", "ad"}, {}},
        {"TweenAlphaUI", {"from", "to"}, {}},
        {"StockCarProperties",
         {"carID", "requiredLevel", "price", "IsrewardedUnlock", "VideosToUnlock", "diamondPrice",
          "stockColor", "stockLevelPointMultiplier", "stockCarViewDistance", "headLensStrenght"},
         {}},
    };
    // Constructing the engine is enough, because the registrations are part of its config. The
    // test neither loads a scene nor runs a frame.
    StateEngine game;
    const engine::ComponentRegistry& registry = game->registry();
    for (const Row& r : rows) {
        const engine::ComponentType* type = registry.find(r.type);
        // ASSERT rather than EXPECT, since the type is dereferenced below. The later EXPECTs carry
        // on, so one run reports the missing names of the remaining fields and methods together.
        ASSERT_NE(type, nullptr) << r.type;
        std::vector<std::string> fields;
        for (const engine::FieldInfo* field : registry.fieldsOf(*type)) {
            fields.push_back(field->name);
        }
        for (const std::string& field : r.fields) {
            EXPECT_NE(std::find(fields.begin(), fields.end(), field), fields.end())
                << r.type << "." << field;
        }
        for (const std::string& method : r.methods) {
            // A name may be registered as a plain method or as a routine; either one satisfies the
            // row, so the table does not say which kind it is.
            EXPECT_TRUE(registry.findMethod(*type, method) != nullptr ||
                        registry.findRoutine(*type, method) != nullptr)
                << r.type << "." << method;
        }
    }
}

// The components are built directly, with no engine or content, so the values seen are those the
// constructors leave behind. Scenes that omit a field depend on them.
TEST(StateRegistry, FreshComponentsStartWithTheirDefaults) {
    const splashmanager splash;
    EXPECT_EQ(splash.sceneLoadingTime, 10.0f);
    const LoadSceneManager delayed;
    EXPECT_EQ(delayed.delay, 3.0f);
    EXPECT_EQ(delayed.sceneName, "MainMenu");
    const SceneLoader loader;
    EXPECT_EQ(loader.Duration, 3.0f);
    EXPECT_EQ(loader.current, 0.0f);
    EXPECT_FALSE(loader.startLoading);
    const BGRandomizer slides;
    EXPECT_EQ(slides.displayDuration, 3.0f);
    // 0.6 has no exact float form, yet exact comparison works because the same literal rounds to
    // the same float on both sides.
    EXPECT_EQ(slides.fadeDuration, 0.6f);
    // Minus one lies outside the valid list positions, so a fresh component points at no
    // background.
    EXPECT_EQ(slides.lastIndex(), -1);
    const TweenAlphaUI fade;
    EXPECT_EQ(fade.from, 1.0f);
    EXPECT_EQ(fade.to, 1.0f);
}

}  // namespace
