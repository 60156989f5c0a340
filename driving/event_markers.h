#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Transform;
}

// The data of an event or speed-camera trigger; the events code fills in its fields.
class EventProperties : public engine::Component {};

// A speed camera's threshold, km/h.
class SpeedCameraKeeper : public engine::Component {
  public:
    float requiredSpeed = 0.0f;
};

// Turns event icons towards the chase camera, whose transform the driving scene publishes.
class EventIconRotator : public engine::Component {
  public:
    static inline engine::Handle<engine::Transform> ct;
};
