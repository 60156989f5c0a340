/*
 * Loads, applies and stores the player's settings, with the saved preferences as the link between
 * the steps. OnEnable picks a quality if none was picked before, then LoadSettings reads controls
 * and quality back and passes them through the Select methods, and ApplySliders does the volumes
 * and sensitivity. The Select methods mark a button, save the level and apply it. Effects on the
 * chase camera, traffic, weather and active controls need IsGamePlay, and objects absent from the
 * scene are skipped.
 */
#include "driving/hud/settings_manager.h"

#include <array>
#include <string>

#include "driving/game_play_manager.h"
#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"
#include "engine/media/render/camera.h"
#include "platform/traffic/traffic_stand_ins.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "state/car/kelvo_camera.h"
#include "state/car/weather_handler.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {

// Device memory (MB) up to which the first run picks low quality, and below which medium.
constexpr int kLowQualityMaxMB = 3072;
// Low ends at 3072 MB inclusive and high begins at 6145, so 4096 and 6144 both give medium.
constexpr int kHighQualityMinMB = 6145;
constexpr int kQualityLow = 0;
constexpr int kQualityMedium = 1;
constexpr int kQualityHigh = 2;
// By quality level: the chase camera's far clip (m) and the traffic cars kept around.
constexpr std::array<float, 3> kFarClipByQuality = {300.0f, 500.0f, 700.0f};
constexpr std::array<int, 3> kTrafficByQuality = {5, 10, 15};
constexpr float kQualityReapplyDelay = 0.5f;
// Control schemes as "SelectedController" stores them.
constexpr int kArrows = 0;
constexpr int kSteeringWheel = 1;
constexpr int kTilt = 2;

void ShowMarkers(const std::vector<engine::Handle<engine::GameObject>>& buttons, int selected) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Compared as int, so a selection of -1 matches no button and clears the markers.
        SetFirstChildActive(buttons[i], static_cast<int>(i) == selected);
    }
}

bool HasButton(const std::vector<engine::Handle<engine::GameObject>>& buttons, int id) {
    return id >= 0 && id < static_cast<int>(buttons.size());
}

void ShowValue(const engine::Handle<engine::Slider>& slider, float value) {
    if (engine::Slider* s = slider.get()) {
        // Moves the slider without raising its change event, so showing a stored value is not
        // taken for a change by the player.
        s->setValueWithoutNotify(value);
    }
}

}  // namespace

void SettingsManager::OnEnable() {
    // Has to come before LoadSettings, which reads the quality that this choice saves.
    if (!engine().prefs().hasKey(AutoQaulitySelected)) {
        ChooseQualityFromMemory();
    }
    LoadSettings();
    ApplySliders();
}

void SettingsManager::ChooseQualityFromMemory() {
    SetPref(engine().prefs(), PrefKeys::AutoQaulitySlected, 1);
    const int memoryMB = engine().device().systemMemoryMB;
    engine::Log& log = engine().log();
    log.info("Device RAM: " + std::to_string(memoryMB) + " MB");
    if (memoryMB <= kLowQualityMaxMB) {
        SelectQualityLevel(kQualityLow);
        log.info("Quality: Low");
    } else if (memoryMB < kHighQualityMinMB) {
        SelectQualityLevel(kQualityMedium);
        log.info("Quality: Medium");
    } else {
        SelectQualityLevel(kQualityHigh);
        log.info("Quality: High");
    }
}

void SettingsManager::LoadSettings() {
    const engine::Prefs& prefs = engine().prefs();
    const int controls = GetPref(prefs, PrefKeys::SelectedController);
    const int quality = GetPref(prefs, PrefKeys::SelectedQuality);
    engine().log().info("Selected controls: " + std::to_string(controls));
    engine().log().info("Selected quality: " + std::to_string(quality));
    SelectControlsLevel(controls);
    SelectQualityLevel(quality);
    if (IsGamePlay) {
        // SelectQualityLevel may have applied the quality already, but a camera or GamePlayManager
        // not there at that moment was skipped. Applying it again half a second later reaches
        // those that have appeared since.
        StartRoutine(ApplyQualityAfterDelay(quality));
    }
}

engine::Routine SettingsManager::ApplyQualityAfterDelay(int quality) {
    co_await engine::WaitForRealSeconds{kQualityReapplyDelay};
    // Goes straight to ApplyQuality, so unlike SelectQualityLevel it saves nothing and does not
    // depend on the buttons.
    ApplyQuality(quality);
}

void SettingsManager::ApplySliders() {
    const engine::Prefs& prefs = engine().prefs();
    const float music = GetPref(prefs, PrefKeys::MusicVolume);
    if (engine::AudioSource* source = Music.get()) {
        // The music volume is put on its source here; sound and sensitivity are just shown on
        // their sliders.
        source->volume = music;
    }
    ShowValue(SoundSlider, GetPref(prefs, PrefKeys::SoundVolume));
    ShowValue(MusicSlider, music);
    ShowValue(SensitivitySlider, GetPref(prefs, PrefKeys::Sensitivity));
}

void SettingsManager::SaveSliderValues() {
    engine::Prefs& prefs = engine().prefs();
    // A panel that lacks a slider leaves that slider's preference as it was.
    if (const engine::Slider* s = SoundSlider.get()) {
        SetPref(prefs, PrefKeys::SoundVolume, s->value());
    }
    if (const engine::Slider* s = MusicSlider.get()) {
        SetPref(prefs, PrefKeys::MusicVolume, s->value());
    }
    if (const engine::Slider* s = SensitivitySlider.get()) {
        SetPref(prefs, PrefKeys::Sensitivity, s->value());
    }
    // Reads the saved values back, which is how a new music volume reaches the Music source.
    ApplySliders();
}

void SettingsManager::SelectQualityLevel(int id) {
    ShowMarkers(SelectedQualityBtn, id);
    // The button list sets the valid range. With three buttons, an id of 3 clears the markers and
    // returns before anything is saved or applied.
    if (!HasButton(SelectedQualityBtn, id)) {
        return;
    }
    engine::mediaOf(engine()).setQualityLevel(id);
    SetPref(engine().prefs(), PrefKeys::SelectedQuality, id);
    ApplyQuality(id);
}

void SettingsManager::SelectControlsLevel(int id) {
    ShowMarkers(SelectedControlsBtn, id);
    if (HasButton(SelectedControlsBtn, id)) {
        SetController(id);
    }
}

void SettingsManager::SetController(int id) {
    // Saved before the IsGamePlay check, so a choice made outside the driving scene is kept for
    // when that scene loads its settings.
    SetPref(engine().prefs(), PrefKeys::SelectedController, id);
    if (!IsGamePlay) {
        return;
    }
    MenuController* menu = engine().findObjectOfType<MenuController>().get();
    if (!menu) {
        return;
    }
    switch (id) {
        case kArrows:
            menu->ActivateArrowsController();
            break;
        case kSteeringWheel:
            menu->ActivateSteeringController();
            break;
        case kTilt:
            menu->ActivateTiltController();
            break;
        default:
            break;
    }
}

void SettingsManager::ApplyQuality(int quality) {
    if (!IsGamePlay) {
        return;
    }
    // A level outside 0 to 2 leaves far clip and traffic alone, which also keeps the array index
    // in bounds; the weather step below still runs.
    const bool known = quality >= kQualityLow && quality <= kQualityHigh;
    engine::GameObject* rig = nullptr;
    if (Kelvo_Camera* chase = TheManager::refs.kelvo_camera.get()) {
        rig = &chase->gameObject();
    }
    if (known) {
        const auto index = static_cast<std::size_t>(quality);
        if (rig) {
            if (auto camera = rig->componentInChildren<engine::Camera>(true)) {
                camera->farClipPlane = kFarClipByQuality[index];
            }
        }
        SetTrafficDensity(kTrafficByQuality[index]);
    }
    if (rig) {
        if (auto weather = rig->componentInChildren<WeatherHandler>(true)) {
            // Particles stay enabled at high quality only. The flag is set first, so
            // SelectRandomWeather runs with the new value in place.
            weather->DisableWeatherParticles = quality != kQualityHigh;
            weather->SelectRandomWeather();
        }
    }
}

void SettingsManager::SetTrafficDensity(int vehicles) {
    GamePlayManager* manager = engine().findObjectOfType<GamePlayManager>().get();
    if (!manager) {
        return;
    }
    if (TrafficVehicleCount* traffic = manager->trafficManager.get()) {
        traffic->SetVehicleCount(vehicles);
    }
}

void SettingsManager::ToggleSettingsPanel(bool open) {
    SetActiveIfAny(SettingsPanel, open);
    if (open) {
        return;
    }
    // Closing the panel is what saves the sliders, and it does so before an ad is requested.
    SaveSliderValues();
    if (ZQRemoteConfig::Intr_sting_clos) {
        AdsManager::ShowInterstitialAd("Intr_sting_clos", false);
    }
}
