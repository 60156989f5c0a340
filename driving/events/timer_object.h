#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

class MenuController;

// The event clock as the dashboards show it: "mm:ss:hh", each field two digits.
std::string FormatEventTime(float seconds);

// Counts an event's time down in game time and reports the failure once, at zero.
class TimerObject : public engine::Component {
  public:
    float time = 0.0f;
    engine::Handle<MenuController> mc;

    void Update() override;
};
