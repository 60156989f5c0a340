#pragma once

#include "engine/core/component.h"

// Stand-in for the sky package placed in the driving maps: it only keeps the hour of the day
// it shows (0 to 24); the pause menu reads it. No sky is drawn from it.
class SkyClock : public engine::Component {
  public:
    static constexpr float kHoursPerDay = 24.0f;

    // The hour of the day currently shown.
    float CurrentHour() const { return hour; }

    float hour = 12.0f;
};
