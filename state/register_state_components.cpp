/*
 * Makes the state, scene and small shared components known to the engine's registry by text name,
 * and ties the game's process-wide statics to the engine's life. RegisterStateComponents fills the
 * registry in three groups, the stock car group through its own class. AddStateResetHooks adds two
 * shutdown hooks, one for the statics ResetStateStatics covers and one for the car statics. The
 * texts given here are what names refer to at run time, so a renamed member needs its text checked
 * against the places that use it.
 */
#include "state/register_state_components.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/media/toolkit/tweener.h"
#include "state/behaviours/anim_event.h"
#include "state/behaviours/back_button.h"
#include "state/behaviours/bg_randomizer.h"
#include "state/behaviours/device_checker.h"
#include "state/behaviours/disable_object_button.h"
#include "state/behaviours/enable_object_button.h"
#include "state/behaviours/rotate_game_object.h"
#include "state/behaviours/slider_decrease_value_over_time.h"
#include "state/behaviours/timed_destroyer.h"
#include "state/behaviours/tween_alpha_ui.h"
#include "state/car/car_components.h"
#include "state/car/stock_car_properties.h"
#include "state/scene/garbage_memory_manager.h"
#include "state/scene/load_scene_manager.h"
#include "state/scene/scene_loader.h"
#include "state/scene/scene_loader_manager.h"
#include "state/scene/scene_opener_button.h"
#include "state/scene/splash_manager.h"
#include "state/scene/splashmanager.h"
#include "state/the_manager.h"

namespace {

// Some of these names are used from code as well as from content: splashmanager starts its routine
// as "OnGameStart" and LoadSceneManager invokes "LoadScene" by text, so those entries must keep
// their spelling.
void RegisterSceneFlow(engine::ComponentRegistry& reg) {
    reg.add<splashmanager>("splashmanager")
        .field("sceneLoadingTime", &splashmanager::sceneLoadingTime, engine::kDurationRange)
        .field("sliderValue", &splashmanager::sliderValue)
        .routine("OnGameStart", &splashmanager::OnGameStart);
    // A separate class from splashmanager above; the capitals and the underscore are all that tell
    // the two names apart. It has no callable entry because its Start drives everything through
    // tween callbacks.
    reg.add<Splash_Manager>("Splash_Manager")
        .field("FillBar", &Splash_Manager::FillBar)
        .field("ProgressText", &Splash_Manager::ProgressText)
        .field("SplashTime", &Splash_Manager::SplashTime, engine::kDurationRange);
    // Fields left unset keep the member initialisers: a delay of 3 seconds and the scene
    // "MainMenu".
    reg.add<LoadSceneManager>("LoadSceneManager")
        .field("delay", &LoadSceneManager::delay, engine::kDurationRange)
        .field("sceneName", &LoadSceneManager::sceneName)
        .method("LoadScene", &LoadSceneManager::LoadScene);
    // The same two texts that SceneLoader::SceneNameText returns for loading. A new enumerator
    // needs an entry here and a case there, since that function answers "Menu" for everything but
    // MainMenuGarage.
    reg.enumNames<SceneLoader::SceneName>(
        {{"Menu", SceneLoader::SceneName::Menu},
         {"MainMenuGarage", SceneLoader::SceneName::MainMenuGarage}});
    reg.add<SceneLoader>("SceneLoader")
        .field("m_Text", &SceneLoader::m_Text)
        .field("loadingSlider", &SceneLoader::loadingSlider)
        .field("Duration", &SceneLoader::Duration, engine::kDurationRange)
        .field("current", &SceneLoader::current)
        .field("startLoading", &SceneLoader::startLoading)
        .field("isGamePlay", &SceneLoader::isGamePlay)
        .field("sceneName", &SceneLoader::sceneName)
        .method("ActivateScene", &SceneLoader::ActivateScene)
        .routine("LoadingRoutine", &SceneLoader::LoadingRoutine);
    // The scene to load is not a field: it arrives through the static sceneNameToLoad, which
    // outlives the scene that stored it.
    reg.add<SceneLoaderManager>("SceneLoaderManager")
        .field("LoadingBarFill", &SceneLoaderManager::LoadingBarFill);
    // Both names stay registered because a button may be bound to either; OnClick just forwards to
    // SceneLoad.
    reg.add<SceneOpenerButton>("SceneOpenerButton")
        .field("sceneName", &SceneOpenerButton::sceneName)
        .method("SceneLoad", &SceneOpenerButton::SceneLoad)
        .method("OnClick", &SceneOpenerButton::OnClick);
    // No fields: its two counters start at 0 and are worked out frame by frame.
    reg.add<GarbageMemoryManager>("GarbageMemoryManager");
}

void RegisterBehaviours(engine::ComponentRegistry& reg) {
    reg.add<AnimEvent>("AnimEvent").method("CloseFade", &AnimEvent::CloseFade);
    reg.add<DisableObjectButton>("DisableObjectButton")
        .field("objectToDisable", &DisableObjectButton::objectToDisable)
        .method("OnClick", &DisableObjectButton::OnClick);
    reg.add<EnableObjectButton>("EnableObjectButton")
        .field("objectToEnable", &EnableObjectButton::objectToEnable)
        .method("OnClick", &EnableObjectButton::OnClick);
    reg.add<TimedDestroyer>("TimedDestroyer")
        .field("time", &TimedDestroyer::time, engine::kDurationRange);
    reg.add<TimedDestroyerMultiple>("TimedDestroyerMultiple")
        .field("time", &TimedDestroyerMultiple::time, engine::kDurationRange);
    reg.add<SliderDecreaseValueOverTime>("SliderDecreaseValueOverTime")
        .field("slider", &SliderDecreaseValueOverTime::slider)
        .field("time", &SliderDecreaseValueOverTime::time, engine::kDurationRange);
    reg.add<RotateGameObject>("RotateGameObject")
        .field("rot_speed_x", &RotateGameObject::rot_speed_x)
        .field("rot_speed_y", &RotateGameObject::rot_speed_y)
        .field("rot_speed_z", &RotateGameObject::rot_speed_z)
        .field("local", &RotateGameObject::local)
        .field("useUnscaledTime", &RotateGameObject::useUnscaledTime);
    reg.add<BackButton>("BackButton")
        .method("ChangeBackButtonsStatus", &BackButton::ChangeBackButtonsStatus);
    reg.add<BGRandomizer>("BGRandomizer")
        .field("backgrounds", &BGRandomizer::backgrounds)
        .field("displayDuration", &BGRandomizer::displayDuration, engine::kDurationRange)
        .field("fadeDuration", &BGRandomizer::fadeDuration, engine::kDurationRange)
        .field("bgImage", &BGRandomizer::bgImage);
    reg.add<DeviceChecker>("DeviceChecker")
        .field("phoneModel", &DeviceChecker::phoneModel)
        .field("uiElement", &DeviceChecker::uiElement)
        .field("currentPosX", &DeviceChecker::currentPosX)
        .field("currentPosY", &DeviceChecker::currentPosY)
        .field("ad", &DeviceChecker::ad);
    // The second type argument names the media base class, the reason the media components have to
    // be registered before this function runs.
    reg.add<TweenAlphaUI, engine::UiTweener>("TweenAlphaUI")
        .field("from", &TweenAlphaUI::from)
        .field("to", &TweenAlphaUI::to);
}

}  // namespace

void RegisterStateComponents(engine::ComponentRegistry& registry) {
    RegisterSceneFlow(registry);
    RegisterBehaviours(registry);
    StockCarProperties::Register(registry);
}

// Clearing the Loader's target matters for a second engine in the same process: a pass through
// "Loader" before anyone stores a target then goes to MainMenuGarage with a logged error, not to a
// scene left from the last game. The car statics are not included; they have their own hook below.
void ResetStateStatics() {
    TheManager::Reset();
    SceneLoaderManager::ResetStatics();
    BackButton::ResetStatics();
    DeviceChecker::ResetStatics();
}

void AddStateResetHooks(engine::Engine& engine) {
    // The hooks capture nothing, so they hold no reference to the engine that is shutting down.
    engine.addShutdownHook([] { ResetStateStatics(); });
    // The vehicle settings are loaded once per process and scripts may change them: the next
    // game in the same process starts from the shipped asset again.
    engine.addShutdownHook([] { ResetCarStatics(); });
}
