#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/media/canvas/canvas.h"

// The first scene's splash: a slider fills over sceneLoadingTime seconds of game time (moved
// in physics steps), the first launch is recorded under "AppOpen", then build index 1 loads.
class splashmanager : public engine::Component {
  public:
    float sceneLoadingTime = 10;
    engine::Handle<engine::Slider> sliderValue;

    void Start() override;
    void FixedUpdate() override;
    engine::Routine OnGameStart();

    bool isLoaded() const { return loaded; }

  private:
    bool loaded = false;
    bool sliderActivation = false;
    float elapsedWithoutSlider_ = 0;
};
