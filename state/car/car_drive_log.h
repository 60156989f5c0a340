#pragma once

#include "engine/core/component.h"

// Writes the scene's car's speed, gear, engine revolutions and drift state to the log once
// every `interval` seconds of game time, for headless drives.
class CarDriveLog : public engine::Component {
  public:
    float interval = 1.0f;

    void Update() override;

  private:
    float elapsed_ = 0.0f;
};
