/*
 * Gives the engine's registry the names by which the HUD components, their fields and their
 * methods are known. RegisterDisplay and RegisterCompanions do the listing in chains of calls, one
 * chain for a component type, where an entry pairs a string with a member pointer. The compiler
 * checks the pointer but not the string, so the two can come apart when a member is renamed.
 * ResetHudStatics is separate from this: it deals with static state, which belongs to no component
 * instance.
 */
#include "driving/hud/register_hud_components.h"

#include "driving/game_play_manager.h"
#include "driving/hud/drift_calculator.h"
#include "driving/hud/select_options.h"
#include "driving/hud/settings_manager.h"
#include "driving/hud/ui_handler.h"
#include "driving/hud/world_pickups.h"
#include "driving/menu_controller.h"
#include "engine/core/registry.h"
#include "engine/media/audio/audio_clip.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/render/camera.h"
#include "platform/minimap/minimap_stand_ins.h"
#include "state/car/car_nos.h"
#include "state/car/kelvo_car_controller_v3.h"

namespace {

// Icons made once at start; a content value beyond this would only eat memory.
constexpr double kMaxPoolSize = 1000.0;

// Covers the display, the settings panel and the option row. Entries have to name public members,
// since this function has no access to private ones.
void RegisterDisplay(engine::ComponentRegistry& reg) {
    using U = UI_Handler;
    // The strings keep the members' spelling, odd ones like SpeedCamSpeedDetetedBar included;
    // correcting one would change the name the registry knows. NosCount and PlayerCashAmount go in
    // through state rather than field, and LoadNewSceneDelayed through routine, unlike the plain
    // method LoadNewScene.
    reg.add<U>("UI_Handler")
        .field("Pause_SettingsScreen", &U::Pause_SettingsScreen)
        .field("SettingsScreen", &U::SettingsScreen)
        .field("HomeSceneName", &U::HomeSceneName)
        .field("CashText", &U::CashText)
        .field("RepairCarButton", &U::RepairCarButton)
        .field("CarHealthText", &U::CarHealthText)
        .field("RepairCarScreen", &U::RepairCarScreen)
        .field("CarHealthIndicator", &U::CarHealthIndicator)
        .field("miniMapCanvas", &U::miniMapCanvas)
        .field("navigationSystem", &U::navigationSystem)
        .field("SpeedCamSpeedDetetedBar", &U::SpeedCamSpeedDetetedBar)
        .field("Fader", &U::Fader)
        .field("SpeedDetected_Text", &U::SpeedDetected_Text)
        .field("Sfx_src", &U::Sfx_src)
        .field("PickupSfx_clip", &U::PickupSfx_clip)
        .field("SpeedCameraSfx_clip", &U::SpeedCameraSfx_clip)
        .field("ResetCheckpoint", &U::ResetCheckpoint)
        .field("MusicSrc", &U::MusicSrc)
        .field("NosCount_txt", &U::NosCount_txt)
        .field("NosRewardedBtn", &U::NosRewardedBtn)
        .field("NOSActivateBtn", &U::NOSActivateBtn)
        .field("menuController", &U::menuController)
        .field("capturedSpeed", &U::capturedSpeed)
        .field("CurrentCarNos", &U::CurrentCarNos)
        .field("isFromPanel", &U::isFromPanel)
        .state("NosCount", &U::NosCount)
        .state("PlayerCashAmount", &U::PlayerCashAmount)
        .method("EnableMiniMap", &U::EnableMiniMap)
        .method("CashPickup_Env", &U::CashPickup_Env)
        .method("UpdateCashUI", &U::UpdateCashUI)
        .method("UpdateCash", &U::UpdateCash)
        .method("AddCashAmount", &U::AddCashAmount)
        .method("CheckNOSAvailable", &U::CheckNOSAvailable)
        .method("NosPressed", &U::NosPressed)
        .method("WatchVideoGetNOS", &U::WatchVideoGetNOS)
        .method("NosReward", &U::NosReward)
        .method("OnSpeedCameraDetection", &U::OnSpeedCameraDetection)
        .method("UpdateCarHealth", &U::UpdateCarHealth)
        .method("OnCarDestroyedPanel", &U::OnCarDestroyedPanel)
        .method("RepairCarRewarded", &U::RepairCarRewarded)
        .method("RepairCarCash", &U::RepairCarCash)
        .method("RepairCashCallBack", &U::RepairCashCallBack)
        .method("RepairCar", &U::RepairCar)
        .method("ResetCar", &U::ResetCar)
        .method("ResetCarTOStartPoint", &U::ResetCarTOStartPoint)
        .method("TogglePauseSettings", &U::TogglePauseSettings)
        .method("TogglePauseSettings_FromExitPanel", &U::TogglePauseSettings_FromExitPanel)
        .method("GotoHome", &U::GotoHome)
        .method("LoadNewScene", &U::LoadNewScene)
        .routine("LoadNewSceneDelayed", &U::LoadNewSceneDelayed);

    using S = SettingsManager;
    // ApplyQuality is public but not listed. By name, the driving scene's quality is reached
    // through SelectQualityLevel, which also checks and saves the level, or through LoadSettings.
    // The preference keys are compile-time constants and have no entry.
    reg.add<S>("SettingsManager")
        .field("IsGamePlay", &S::IsGamePlay)
        .field("SettingsPanel", &S::SettingsPanel)
        .field("SelectedQualityBtn", &S::SelectedQualityBtn)
        .field("SelectedControlsBtn", &S::SelectedControlsBtn)
        .field("MusicSlider", &S::MusicSlider)
        .field("SoundSlider", &S::SoundSlider)
        .field("SensitivitySlider", &S::SensitivitySlider)
        .field("Music", &S::Music)
        .field("Sound", &S::Sound)
        .method("LoadSettings", &S::LoadSettings)
        .method("SaveSliderValues", &S::SaveSliderValues)
        .method("SelectQualityLevel", &S::SelectQualityLevel)
        .method("SelectControlsLevel", &S::SelectControlsLevel)
        .method("SetController", &S::SetController)
        .method("ToggleSettingsPanel", &S::ToggleSettingsPanel)
        .method("SetTrafficDensity", &S::SetTrafficDensity);

    // Select reads options and adImgs with the same index, so both lists must keep the same order.
    reg.add<SelectOptions>("SelectOptions")
        .field("options", &SelectOptions::options)
        .field("adImgs", &SelectOptions::adImgs)
        .field("ButtonToEnable", &SelectOptions::ButtonToEnable)
        .method("Select", &SelectOptions::Select);
}

void RegisterCompanions(engine::ComponentRegistry& reg) {
    using D = DriftCalculator;
    // Three fields carry a range: hideDelay and uiUpdateInterval, which Update compares with
    // running timers, and poolSize, the number of icons StartUp creates in one loop. A poolSize of
    // 0 is within range and creates no icons. IconsInFlight is a const getter, so it is listed as
    // state. SpawnCashIcon and PlayCashAnimation have no entry and are there for C++ callers.
    reg.add<D>("DriftCalculator")
        .field("car", &D::car)
        .field("minSpeed", &D::minSpeed)
        .field("distanceMultiplier", &D::distanceMultiplier)
        .field("hideDelay", &D::hideDelay, engine::kDurationRange)
        .field("driftBar", &D::driftBar)
        .field("driftText", &D::driftText)
        .field("driftDistance", &D::driftDistance)
        .field("cashEarnedThisDrift", &D::cashEarnedThisDrift)
        .field("uiUpdateTimer", &D::uiUpdateTimer)
        .field("uiUpdateInterval", &D::uiUpdateInterval, engine::kDurationRange)
        .field("driftEndTimer", &D::driftEndTimer)
        .field("isDriftingActive", &D::isDriftingActive)
        .field("uiHandler", &D::uiHandler)
        .field("cashIconPrefab", &D::cashIconPrefab)
        .field("poolSize", &D::poolSize, engine::FieldRange{0.0, kMaxPoolSize})
        .field("cashTargetUI", &D::cashTargetUI)
        .field("pool", &D::pool)
        .field("poolParent", &D::poolParent)
        .field("IconAnimated", &D::IconAnimated)
        .state("IconsInFlight", &D::IconsInFlight);

    reg.add<NitroPickUp>("NitroPickUp").field("hasBeenPickedUp", &NitroPickUp::hasBeenPickedUp);
    // Listed without fields or methods: the entry makes the type itself known by name.
    reg.add<CashPickUp>("CashPickUp");
    reg.add<SpeedCameraDetector>("SpeedCameraDetector")
        .field("RequiredSpeed", &SpeedCameraDetector::RequiredSpeed)
        .field("Text", &SpeedCameraDetector::Text);
}

}  // namespace

// A new HUD component goes into one of the two lists; no type appears in both.
void RegisterHudComponents(engine::ComponentRegistry& registry) {
    RegisterDisplay(registry);
    RegisterCompanions(registry);
}

// Static members outlive the components that use them, so they need a reset of their own.
// DriftCalculator and SelectOptions keep their state per instance and SettingsManager's statics
// are constants, so they have no line here; a component that gains a mutable static needs one.
void ResetHudStatics() {
    UI_Handler::ResetStatics();
    SpeedCameraDetector::ResetStatics();
}
