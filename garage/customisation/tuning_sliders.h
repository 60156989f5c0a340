#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class UiLabel;
class UiSlider;
}  // namespace engine

class MainGarageManager;
class TuningColorSetter;

// The softness slider: 0..1 maps to a softness of 0.75..1.
class ColorSoftnessSetter : public engine::Component {
  public:
    engine::Handle<engine::UiSlider> slider;
    engine::Handle<TuningColorSetter> tcs;

    void Awake() override;
    void UpdateValue();
};

// The window tint slider: the tint alpha is the slider value / 1.1.
class WindowTransparencySetter : public engine::Component {
  public:
    engine::Handle<engine::UiSlider> slider;
    engine::Handle<TuningColorSetter> tcs;

    void Awake() override;
    void UpdateTransparencyValue();
};

// The percentage text of the slider on its own object: "88 %".
class SliderPercentage : public engine::Component {
  public:
    engine::Handle<engine::UiLabel> label;
    engine::Handle<engine::UiSlider> slider;

    void Awake() override;
    void UpdateLabel();
};

// Touching a slider offers the install.
class SoftnessSliderButton : public engine::Component {
  public:
    engine::Handle<MainGarageManager> mgm;
    void OnPress(bool pressed);
};

class TransparencySliderButton : public engine::Component {
  public:
    engine::Handle<MainGarageManager> mgm;
    void OnPress(bool pressed);
};

// Softness from a slider value, and back.
float SoftnessOfSlider(float sliderValue);
float SliderOfSoftness(float softness);
// Tint alpha from a slider value, and back.
float TransparencyOfSlider(float sliderValue);
float SliderOfTransparency(float transparency);

void RegisterTuningSliders(engine::ComponentRegistry& registry);
