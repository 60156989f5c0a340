#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Sprite;
class UiSprite;
}  // namespace engine

// One of the two steering arrows. Each arrow's input rises at `sensitivity` per second while
// held and falls at `gravity` per second otherwise; the steering is right minus left.
class ArrowsControlButton : public engine::Component {
  public:
    static inline float sensitivity = 0.0f;
    static inline float rightInput = 0.0f;
    static inline float leftInput = 0.0f;

    float gravity = 5.0f;
    bool right = false;
    bool left = false;
    bool rpressing = false;
    bool lpressing = false;
    engine::Handle<engine::UiSprite> img;
    std::shared_ptr<engine::Sprite> PressedSprite;
    std::shared_ptr<engine::Sprite> UnpressedSprite;

    void OnPress(bool pressed);
    void Update() override;

    static void ResetStatics();
};
