#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class GameObject;
class Slider;
}  // namespace engine

// The canvas settings panel: graphics quality (chosen from the device's memory on the first
// run), control scheme, music, sound and sensitivity. In the driving scene (IsGamePlay) the
// quality also sets the chase camera's far clip, the traffic density and the weather.
class SettingsManager : public engine::Component {
  public:
    static constexpr const char* ControlsKey = "SelectedController";
    static constexpr const char* QualityKey = "SelectedQuality";
    static constexpr const char* MusicVlKey = "MusicVolume";
    static constexpr const char* SoundVlKey = "SoundVolume";
    static constexpr const char* SensitivtyKey = "Sensitivity";
    static constexpr const char* AutoQaulitySelected = "AutoQaulitySlected";

    bool IsGamePlay = false;
    engine::Handle<engine::GameObject> SettingsPanel;
    // One button per level, each with its selection marker as first child.
    std::vector<engine::Handle<engine::GameObject>> SelectedQualityBtn;
    std::vector<engine::Handle<engine::GameObject>> SelectedControlsBtn;
    engine::Handle<engine::Slider> MusicSlider;
    engine::Handle<engine::Slider> SoundSlider;
    engine::Handle<engine::Slider> SensitivitySlider;
    engine::Handle<engine::AudioSource> Music;
    engine::Handle<engine::AudioSource> Sound;

    void OnEnable() override;

    void LoadSettings();
    void SaveSliderValues();
    void SelectQualityLevel(int id);
    void SelectControlsLevel(int id);
    void SetController(int id);
    void ToggleSettingsPanel(bool open);
    // The quality of the driving scene: far clip, traffic and weather.
    void ApplyQuality(int quality);
    void SetTrafficDensity(int vehicles);

  private:
    void ChooseQualityFromMemory();
    void ApplySliders();
    engine::Routine ApplyQualityAfterDelay(int quality);
};
