/*
 * Runs the pause menu of a drive and the ways out of it. PauseGame freezes the game, saves the
 * distances driven so far and fills the sliders from the current player's stored settings; moving
 * a slider then writes to the same settings and, for most of them, updates the live control at
 * once. Many settings are stored as offsets from a slider's centre, so whatever constant is added
 * for display must be subtracted on store. Restarting and going back to the garage save the
 * distances first, then share one coroutine that fades and loads the "Loader" scene. The reward
 * methods act differently depending on whether the gameplay interface is showing.
 */
#include <string>

#include "driving/controls/accelerometer_input_setter.h"
#include "driving/controls/arrows_control_button.h"
#include "driving/controls/steering_wheel.h"
#include "driving/game_play_manager.h"
#include "driving/menu_controller.h"
#include "driving/rewarded_ad_timer.h"
#include "driving/scene_objects.h"
#include "engine/base/format.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scenes.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/toolkit/widgets.h"
#include "platform/sky/sky_clock.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/scene/scene_loader_manager.h"
#include "state/scene/scene_names.h"
#include "state/the_manager.h"

namespace {

// Miles per kilometre.
constexpr float kMileMultiplier = 0.621371f;

// The stored sensitivities and control size are relative to their sliders' centres.
constexpr float kSensitivityCentre = 0.5f;
constexpr float kGuiSizeCentre = 0.6f;
// The camera distance is stored in the garage's units.
constexpr float kCameraScale = 0.5f;
// The stored distance is slider * 0.5 + 0.87, so a slider at 0 stores 0.87 and one at 1 stores
// 1.37. PauseGame applies the inverse, and both places must change together.
constexpr float kCameraBase = 0.87f;

float PlayerFloat(engine::Engine& e, const FloatPref& pref) {
    return GetPref(e.prefs(), pref, TheManager::currentPlayerName);
}

void StorePlayerFloat(engine::Engine& e, const FloatPref& pref, float value) {
    SetPref(e.prefs(), pref, value, TheManager::currentPlayerName);
}

// A slider that is gone reads as 0, so a sensitivity setter called without its slider stores -0.5.
float SliderValue(const engine::Handle<engine::Slider>& slider) {
    const engine::Slider* s = slider.get();
    return s ? s->value() : 0.0f;
}

// A programmatic set follows the slider change rule: the change handlers store the value
// again, which gives back the stored value while the slider's range covers it.
void ShowOnSlider(const engine::Handle<engine::Slider>& slider, float value) {
    if (engine::Slider* s = slider.get()) {
        s->setValue(value);
    }
}

void ReplayAlphaAndShow(const engine::Handle<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) {
        TheManager::AlphaTweener(*o);
        o->SetActive(true);
    }
}

void SetLabels(const std::vector<engine::Handle<engine::UiLabel>>& labels, const char* text) {
    for (const auto& handle : labels) {
        if (engine::UiLabel* label = handle.get()) {
            label->text = text;
        }
    }
}

// The caller has already applied the mile multiplier, so the value may be in miles: 1.6 km in mile
// mode arrives as about 0.994 and is written with two decimals.
void WriteDistance(const engine::Handle<engine::Text>& label, float km) {
    if (engine::Text* text = label.get()) {
        text->text = engine::formatNumber(km, "n2");
    }
}

}  // namespace

void MenuController::CashUpdate() {
    if (engine::UiLabel* label = CashTxt.get()) {
        const int cash = GetPref(engine().prefs(), PrefKeys::Cash, TheManager::currentPlayerName);
        label->text = std::to_string(cash);
    }
}

void MenuController::DisableRenderTexture() {
    SetActiveIfAny(renderTexturePanel, false);
}

void MenuController::PauseGame() {
    // The distance grows only on resume: bring it up to date before it is saved and shown.
    UpdateDriveKM();
    if (GamePlayManager* g = gpm.get()) {
        // The hour is copied into a static of TheManager, which does not depend on the lifetime of
        // this scene's sky object.
        if (engine::GameObject* sky = g->todSky.get()) {
            if (auto clock = sky->component<SkyClock>()) {
                TheManager::theGameHour = clock->CurrentHour();
            }
        }
    }
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->setEnabled(false);
    }
    ReplayAlphaAndShow(topBarParent);
    paused = true;
    EnableCarSounds(false);
    SetActiveIfAny(gamePlayParent, false);
    ReplayAlphaAndShow(pauseParent);
    // Waits in game time stand still from here on, so the one-second waits of the drift and bonus
    // coroutines stay pending while paused. A routine that must run during the pause has to wait
    // in real time.
    engine().time().setTimeScale(0.0f);
    SaveCurrentValues();
    SetActiveIfAny(eventTriggerParent, false);
    UpdateTopBar();

    engine::Engine& e = engine();
    ShowOnSlider(audioVolumeSlider, PlayerFloat(e, PrefKeys::AudioVolume));
    // Undoes the mapping of SetCameraViewDistance: a stored 1.12 gives (1.12 - 0.87) / 0.5 = 0.5
    // on the slider.
    ShowOnSlider(
        cameraViewDistanceSlider,
        (PlayerFloat(e, PrefKeys::CarViewDistanceMultiplier) - kCameraBase) / kCameraScale);
    ShowOnSlider(arrowSensitivitySlider,
                 PlayerFloat(e, PrefKeys::ArrowSensitivity) + kSensitivityCentre);
    ShowOnSlider(steeringWheelSensitivitySlider,
                 PlayerFloat(e, PrefKeys::SteeringWheelSensitivity) + kSensitivityCentre);
    ShowOnSlider(tiltSensitivitySlider,
                 PlayerFloat(e, PrefKeys::TiltSensitivity) + kSensitivityCentre);
    ShowOnSlider(guiSizeSlider, PlayerFloat(e, PrefKeys::GuiSizeMultiplier) + kGuiSizeCentre);

    // The three totals are kept in kilometres whatever the chosen unit; the multiplier is applied
    // only for display, so switching units never changes saved data.
    WriteDistance(pauseDriveLabel, driveKM * mileMultiplier);
    WriteDistance(pauseDriftLabel, driftKM * mileMultiplier);
    WriteDistance(pauseJumpLabel, jumpKM * mileMultiplier);
    freezeFrameCo = StartRoutine(FreezeFrame());
    // Muting leaves the volume alone, so SetAudioVolume can change the volume during the pause
    // without making the music audible.
    if (engine::AudioSource* music = musicAudioSource.get()) {
        music->mute = true;
    }
}

void MenuController::OpenPauseSettings() {
    SetActiveIfAny(pauseGeneralParent, false);
    SetActiveIfAny(pauseGeneralActivatedSprite, false);
    SetActiveIfAny(pauseSettingsParent, true);
    SetActiveIfAny(pauseSettingsActivatedSprite, true);
    engine::Engine& e = engine();
    // The settings sliders are read from the preferences again each time the tab opens, so they
    // show what is stored now and not what they held when the game was paused.
    ShowOnSlider(arrowSensitivitySlider,
                 PlayerFloat(e, PrefKeys::ArrowSensitivity) + kSensitivityCentre);
    ShowOnSlider(steeringWheelSensitivitySlider,
                 PlayerFloat(e, PrefKeys::SteeringWheelSensitivity) + kSensitivityCentre);
    ShowOnSlider(tiltSensitivitySlider,
                 PlayerFloat(e, PrefKeys::TiltSensitivity) + kSensitivityCentre);
    ShowOnSlider(guiSizeSlider, PlayerFloat(e, PrefKeys::GuiSizeMultiplier) + kGuiSizeCentre);
}

void MenuController::OpenPauseGeneral() {
    SetActiveIfAny(pauseGeneralParent, true);
    SetActiveIfAny(pauseGeneralActivatedSprite, true);
    SetActiveIfAny(pauseSettingsParent, false);
    SetActiveIfAny(pauseSettingsActivatedSprite, false);
}

// Both the static and the member multiplier are set, because Update reads the member for the
// speedometer. The pause distances are written again here since no per-frame code in this class
// refreshes them.
void MenuController::UseKM() {
    TheManager::currentSpeedUnit = "KPH";
    TheManager::currentDistanceUnit = "KM";
    mileMultiplier = TheManager::mileMultiplier = 1.0f;
    SetFirstChildActive(kmButton, true);
    SetFirstChildActive(mileButton, false);
    SetPref(engine().prefs(), PrefKeys::DistanceUnit, "KM", TheManager::currentPlayerName);
    SetLabels(KMLabels, "KM");
    SetLabels(KMHLabels, "KPH");
    WriteDistance(pauseDriveLabel, driveKM * mileMultiplier);
    WriteDistance(pauseDriftLabel, driftKM * mileMultiplier);
    WriteDistance(pauseJumpLabel, jumpKM * mileMultiplier);
}

// Mirrors UseKM with a factor of 0.621371, so 100 km shows as 62.14. The stored unit is "Mile"
// while the labels show "MI", so code reading the preference must compare with "Mile".
void MenuController::UseMile() {
    TheManager::currentSpeedUnit = "MPH";
    TheManager::currentDistanceUnit = "MI";
    mileMultiplier = TheManager::mileMultiplier = kMileMultiplier;
    SetFirstChildActive(mileButton, true);
    SetFirstChildActive(kmButton, false);
    SetPref(engine().prefs(), PrefKeys::DistanceUnit, "Mile", TheManager::currentPlayerName);
    SetLabels(KMLabels, "MI");
    SetLabels(KMHLabels, "MPH");
    WriteDistance(pauseDriveLabel, driveKM * mileMultiplier);
    WriteDistance(pauseDriftLabel, driftKM * mileMultiplier);
    WriteDistance(pauseJumpLabel, jumpKM * mileMultiplier);
}

void MenuController::SetAudioVolume() {
    const float v = SliderValue(audioVolumeSlider);
    if (engine::AudioSource* music = musicAudioSource.get()) {
        music->volume = v;
    }
    StorePlayerFloat(engine(), PrefKeys::AudioVolume, v);
}

void MenuController::SetCameraViewDistance() {
    // The chase camera takes it on resume.
    StorePlayerFloat(engine(), PrefKeys::CarViewDistanceMultiplier,
                     SliderValue(cameraViewDistanceSlider) * kCameraScale + kCameraBase);
}

// The slider's centre stores 0 and gives a sensitivity of (0 * 1.5 + 1) * 2 = 2. A slider at 1
// stores 0.5 and gives 3.5; at 0 it stores -0.5 and gives 0.5.
void MenuController::SetArrowSensitivity() {
    engine::Engine& e = engine();
    StorePlayerFloat(e, PrefKeys::ArrowSensitivity,
                     SliderValue(arrowSensitivitySlider) - kSensitivityCentre);
    ArrowsControlButton::sensitivity =
        (PlayerFloat(e, PrefKeys::ArrowSensitivity) * 1.5f + 1.0f) * 2.0f;
}

void MenuController::SetSteeringWheelSensitivity() {
    engine::Engine& e = engine();
    StorePlayerFloat(e, PrefKeys::SteeringWheelSensitivity,
                     SliderValue(steeringWheelSensitivitySlider) - kSensitivityCentre);
    // A higher sensitivity means a smaller full turn: the slider gives 300 degrees at 0.5, about
    // 171 at 1 and 1200 at 0. The divisor reaches zero at a stored value of -2/3, so the slider's
    // range must not extend down to about -0.17.
    if (SteeringWheel* wheel = steeringWheelController.get()) {
        wheel->maxAngle =
            300.0f / (PlayerFloat(e, PrefKeys::SteeringWheelSensitivity) * 1.5f + 1.0f);
    }
}

void MenuController::SetTiltSensitivity() {
    engine::Engine& e = engine();
    StorePlayerFloat(e, PrefKeys::TiltSensitivity,
                     SliderValue(tiltSensitivitySlider) - kSensitivityCentre);
    // The 0.8 keeps the result positive over a slider range of 0 to 1: the ends give 0.05 and
    // 1.55, the centre 0.8.
    AccelerometerInputSetter::sensitivity = PlayerFloat(e, PrefKeys::TiltSensitivity) * 1.5f + 0.8f;
}

// A slider at 0.6 stores 0 and one at 1 stores 0.4. The value is stored before SetGuiSizes runs,
// since that call is passed nothing.
void MenuController::SetGuiSizeValue() {
    StorePlayerFloat(engine(), PrefKeys::GuiSizeMultiplier,
                     SliderValue(guiSizeSlider) - kGuiSizeCentre);
    SetGuiSizes();
}

void MenuController::RestartGameButton() {
    StartRoutine(RestartGame());
}

void MenuController::BackToGarageButton() {
    StartRoutine(BackToGarage());
}

namespace {

// Shows the fade, waits in real time (the game is paused), restores game time for the
// loading scene's bar and leaves through "Loader".
engine::Routine LeaveThroughLoader(MenuController& menu, std::string target) {
    // The target is taken by value because this coroutine outlives the caller's temporary string.
    // The menu is held by reference and must still exist after the wait.
    SetActiveIfAny(menu.faderpanel, true);
    ReplayAlphaAndShow(menu.sceneLoadFade);
    co_await engine::WaitForRealSeconds{0.3f};
    engine::Engine& e = menu.engine();
    e.time().setTimeScale(1.0f);
    // The load call names only the loader scene, so the real destination is handed over in this
    // static and must be set before the load.
    SceneLoaderManager::sceneNameToLoad = std::move(target);
    e.scenes().load(std::string(SceneNames::Loader));
}

}  // namespace

// This is a plain function that returns a coroutine, so the saving and the reading of the active
// scene's name happen at the call itself, before the fade begins.
engine::Routine MenuController::RestartGame() {
    // The distance since the last resume is saved before the scene goes.
    UpdateDriveKM();
    SaveCurrentValues();
    return LeaveThroughLoader(*this, engine().scenes().activeName());
}

engine::Routine MenuController::BackToGarage() {
    UpdateDriveKM();
    SaveCurrentValues();
    return LeaveThroughLoader(*this, std::string(SceneNames::MainMenuGarage));
}

void MenuController::GiveReward() {
    SetActiveIfAny(askRewardedParent, false);
    engine::Prefs& prefs = engine().prefs();
    const std::string& player = TheManager::currentPlayerName;
    // The timer decides only whether the 1000 cash is paid; the prompt is closed and the buttons
    // are updated either way.
    if (RewardedAdTimer::value > 0.9f) {
        SetPref(prefs, PrefKeys::Cash, GetPref(prefs, PrefKeys::Cash, player) + 1000, player);
    }
    // PauseGame hides the gameplay parent, so a reward given while paused takes the second path,
    // which disables the button and restarts the timer from the current game time.
    const engine::GameObject* gamePlay = gamePlayParent.get();
    if (gamePlay && gamePlay->activeInHierarchy()) {
        SetActiveIfAny(rewardedVideoGameplayButtonObject, false);
        TheManager::rewardedGameplayWatched = true;
        return;
    }
    if (engine::Image* button = rewardedVideoButton.get()) {
        button->setEnabled(false);
    }
    RewardedAdTimer::value = 0.0f;
    RewardedAdTimer::startedTime = static_cast<float>(engine().time().time());
    if (engine::Text* label = cashLabel.get()) {
        label->text = engine::formatNumber(
            static_cast<std::int64_t>(GetPref(prefs, PrefKeys::Cash, player)), "n0");
    }
}

// Pays one diamond under the same threshold as GiveReward. Outside gameplay it refreshes the top
// bar instead of writing the cash label.
void MenuController::GiveReward_2() {
    SetActiveIfAny(askRewardedParent, false);
    engine::Prefs& prefs = engine().prefs();
    const std::string& player = TheManager::currentPlayerName;
    if (RewardedAdTimer::value > 0.9f) {
        SetPref(prefs, PrefKeys::Diamond, GetPref(prefs, PrefKeys::Diamond, player) + 1, player);
    }
    const engine::GameObject* gamePlay = gamePlayParent.get();
    if (!gamePlay || !gamePlay->activeInHierarchy()) {
        UpdateTopBar();
    } else {
        SetActiveIfAny(rewardedVideoGameplayButtonObject, false);
        TheManager::rewardedGameplayWatched = true;
    }
}

void MenuController::OpenMoreapps() {
    if (moreAppsUrl.empty()) {
        engine().log().warning("MenuController: no more-apps address is set");
        return;
    }
    engine().application().openUrl(moreAppsUrl);
}

// The second wait is in real time, so it also ends while the game is paused. The panel is looked
// up only after both waits, and the routine simply ends if it has gone by then.
engine::Routine MenuController::UiCenterMap() {
    co_await engine::NextFrame{};
    co_await engine::WaitForRealSeconds{0.2f};
    engine::GameObject* panel = mapPanel.get();
    if (!panel) {
        co_return;
    }
    if (auto centre = panel->component<engine::UiCenterOnChild>()) {
        centre->setEnabled(false);
    }
    if (auto scroll = panel->component<engine::UiScrollView>()) {
        scroll->momentumAmount = 20.0f;
    }
}
