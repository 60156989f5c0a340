#pragma once

#include "engine/core/component.h"

// Tilt steering: the device's sideways acceleration (in g) times the sensitivity, unclamped.
class AccelerometerInputSetter : public engine::Component {
  public:
    static inline float sensitivity = 0.0f;

    void Update() override;
};
