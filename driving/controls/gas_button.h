#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Sprite;
class Transform;
class UiSprite;
}  // namespace engine

class Kelvo_Settings;

// The gas pedal: its input ramps up at 8 per second while held and down at 10 per second when
// released (full gas in 0.125 s, none in 0.1 s). It writes nothing when the car is driven by
// keyboard.
class GasButton : public engine::Component {
  public:
    static inline bool pressed = false;

    engine::Handle<engine::Transform> gasSpritePivot;
    engine::Handle<engine::UiSprite> img;
    std::shared_ptr<engine::Sprite> PressedSprite;
    std::shared_ptr<engine::Sprite> UnpressedSprite;
    float input = 0.0f;
    float direction = 0.0f;
    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;

    void OnPress(bool isPressed);
    // One step of the ramp onto the car's gas input.
    void Pressed();
    void Awake() override;
    void Update() override;

    static void ResetStatics() { pressed = false; }
};
