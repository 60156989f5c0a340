#pragma once

#include "engine/core/component.h"

// Spins its object after all per-frame updates, in degrees per second about each axis.
class RotateGameObject : public engine::Component {
  public:
    float rot_speed_x = 0;
    float rot_speed_y = 0;
    float rot_speed_z = 0;
    // Own axes when set, world axes otherwise.
    bool local = false;
    // Real time when set, so it spins on while the game is paused.
    bool useUnscaledTime = false;

    void LateUpdate() override;
};
