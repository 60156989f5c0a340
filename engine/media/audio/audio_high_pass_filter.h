#pragma once

#include "engine/core/component.h"

namespace engine {

// Cuts the low end of the sources on its object. Headless playback keeps only its settings.
class AudioHighPassFilter : public Component {
  public:
    float cutoffFrequency = 5000.0f;  // Hz
    float resonance = 1.0f;
};

}  // namespace engine
