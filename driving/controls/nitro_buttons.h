#pragma once

#include "engine/core/component.h"

// Nitro while held. Above 10 in the tank the chase camera also takes the boost (the widening
// starts from the field of view at the press).
class NitroButton : public engine::Component {
  public:
    void OnPress(bool pressed);
};

// The second nitro button: the same with an extra boost from pickups, and the
// camera boost only with more than half gas.
class NOSButton : public engine::Component {
  public:
    static inline float extraNos = 0.0f;
    static inline bool pressed = false;

    float defaultSuspensionDistance = 0.0f;

    void OnPress(bool isPressed);

    static void ResetStatics();
};
