#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class UiSlider;
}  // namespace engine

class MainGarageManager;

// The stance screen: two 0..1 sliders for camber and ride height, applied to the shown car
// every frame while the screen is open.
class TuningStanceSetter : public engine::Component {
  public:
    engine::Handle<MainGarageManager> mgm;
    engine::Handle<engine::UiSlider> heightSlider;
    engine::Handle<engine::UiSlider> camberSlider;
    float camberValue = 0.0f;
    float heightValue = 0.0f;
    float camberMultiplier = 15.0f;

    // The sliders from the car's front-left wheel.
    void UpdateSliders();
    void Update() override;

    float CamberOfSlider() const;
    float HeightOfSlider() const;
};

void RegisterTuningStanceSetter(engine::ComponentRegistry& registry);
