#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/toolkit/widgets.h"

// Empties a full toolkit slider in `time` seconds of game time.
class SliderDecreaseValueOverTime : public engine::Component {
  public:
    engine::Handle<engine::UiSlider> slider;
    float time = 0;

    void Update() override;
};
