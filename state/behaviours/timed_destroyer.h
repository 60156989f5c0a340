#pragma once

#include "engine/core/component.h"

// Destroys its own object `time` seconds of game time after it is created.
class TimedDestroyer : public engine::Component {
  public:
    void Awake() override;

    float time = 0;
};

// The same, kept as its own type for the templates that carry it.
class TimedDestroyerMultiple : public engine::Component {
  public:
    void Awake() override;

    float time = 0;

  private:
    int count_ = 0;
};
