/*
 * Converts slider positions to softness and window tint, stores them in the colour setter and
 * shows positions as percentages. The setters only store a value, which reaches a material when
 * the colour setter next applies its colour. Pressing a softness or transparency slider separately
 * switches the garage to its install controls.
 */
#include "garage/customisation/tuning_sliders.h"

#include <string>

#include "engine/base/math/scalar.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/customisation/tuning_color_setter.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"

namespace {

constexpr float kSoftnessMin = 0.75f;
// The span and the minimum add up to 1, so a full slider gives full softness; SliderOfSoftness
// multiplies by 4 as the inverse of this 0.25, and the two must change together.
constexpr float kSoftnessSpan = 0.25f;
constexpr float kTintScale = 1.1f;

void OfferInstall(const engine::Handle<MainGarageManager>& mgm) {
    // Does nothing without a manager; otherwise the painted mark is hidden as the install button
    // and cost appear.
    if (MainGarageManager* m = mgm.get()) {
        garage_ui::SetActive(m->paintedSprite, false);
        garage_ui::SetActive(m->installButton, true);
        garage_ui::SetActive(m->customizationCostParent, true);
    }
}

}  // namespace

float SoftnessOfSlider(float sliderValue) {
    // A slider at 0.88 gives 0.88 x 0.25 + 0.75 = 0.97, the colour setter's default softness.
    return sliderValue * kSoftnessSpan + kSoftnessMin;
}
float SliderOfSoftness(float softness) {
    return (softness - kSoftnessMin) * 4.0f;
}
float TransparencyOfSlider(float sliderValue) {
    // Dividing keeps the tint below full alpha: a slider at 1 gives about 0.91, and one at 0.55
    // gives 0.5.
    return sliderValue / kTintScale;
}
float SliderOfTransparency(float transparency) {
    return transparency * kTintScale;
}

void ColorSoftnessSetter::Awake() {
    // Replaces whatever the slider field held with the slider on this same object.
    slider = gameObject().component<engine::UiSlider>();
}

void ColorSoftnessSetter::UpdateValue() {
    if (slider && tcs) {
        tcs->softness = SoftnessOfSlider(slider->value());
    }
}

void WindowTransparencySetter::Awake() {
    slider = gameObject().component<engine::UiSlider>();
}

void WindowTransparencySetter::UpdateTransparencyValue() {
    if (slider && tcs) {
        tcs->transparency = TransparencyOfSlider(slider->value());
    }
}

void SliderPercentage::Awake() {
    slider = gameObject().component<engine::UiSlider>();
}

void SliderPercentage::UpdateLabel() {
    if (slider) {
        // Ties round to the even number, so 0.125 becomes 12.5 and reads "12 %", while 0.884 reads
        // "88 %".
        garage_ui::SetText(
            label,
            std::to_string(engine::math::roundHalfToEvenToInt(slider->value() * 100.0f)) + " %");
    }
}

void SoftnessSliderButton::OnPress(bool pressed) {
    // Reacts to the press alone; the release arrives with false and changes nothing.
    if (pressed) {
        OfferInstall(mgm);
    }
}

void TransparencySliderButton::OnPress(bool pressed) {
    if (pressed) {
        OfferInstall(mgm);
    }
}

void RegisterTuningSliders(engine::ComponentRegistry& reg) {
    reg.add<ColorSoftnessSetter>("ColorSoftnessSetter")
        .field("slider", &ColorSoftnessSetter::slider)
        .field("tcs", &ColorSoftnessSetter::tcs)
        .method("UpdateValue", &ColorSoftnessSetter::UpdateValue);
    reg.add<WindowTransparencySetter>("WindowTransparencySetter")
        .field("slider", &WindowTransparencySetter::slider)
        .field("tcs", &WindowTransparencySetter::tcs)
        .method("UpdateTransparencyValue", &WindowTransparencySetter::UpdateTransparencyValue);
    reg.add<SliderPercentage>("SliderPercentage")
        .field("label", &SliderPercentage::label)
        .field("slider", &SliderPercentage::slider)
        .method("UpdateLabel", &SliderPercentage::UpdateLabel);
    reg.add<SoftnessSliderButton>("SoftnessSliderButton")
        .field("mgm", &SoftnessSliderButton::mgm)
        .method("OnPress", &SoftnessSliderButton::OnPress);
    reg.add<TransparencySliderButton>("TransparencySliderButton")
        .field("mgm", &TransparencySliderButton::mgm)
        .method("OnPress", &TransparencySliderButton::OnPress);
}
