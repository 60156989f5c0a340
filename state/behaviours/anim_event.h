#pragma once

#include "engine/core/component.h"

// Called from an animation event at the end of a fade.
class AnimEvent : public engine::Component {
  public:
    // Deactivates its own object.
    void CloseFade();
};
