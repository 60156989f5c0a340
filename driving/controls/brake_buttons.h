#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Sprite;
class Transform;
class UiSprite;
}  // namespace engine

// The brake pedal: full brake with the brake lights lit while held.
class BrakeButton : public engine::Component {
  public:
    engine::Handle<engine::Transform> brakeSpritePivot;
    engine::Handle<engine::UiSprite> img;
    std::shared_ptr<engine::Sprite> PressedSprite;
    std::shared_ptr<engine::Sprite> UnpressedSprite;

    void OnPress(bool pressed);
};

// The hand brake. Held, it also puts the car in drift mode (unless a drift-extreme event
// holds the mode); released, drift mode ends only once the car has stopped drifting.
class HandBrakeButton : public engine::Component {
  public:
    engine::Handle<engine::Transform> handBrakeSpritePivot;
    engine::Handle<engine::UiSprite> img;
    std::shared_ptr<engine::Sprite> PressedSprite;
    std::shared_ptr<engine::Sprite> UnpressedSprite;

    void OnPress(bool pressed);
};
