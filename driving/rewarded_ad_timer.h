#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

// The pause menu's reward button. Only the first start in the process arms it: the reward
// pays while `value` is above 0.9, and the pause-menu reward sets it back to 0.
class RewardedAdTimer : public engine::Component {
  public:
    static inline float value = 0.0f;
    static inline float startedTime = 0.0f;  // game seconds
    static inline int opened = 0;            // starts of any timer in this process

    engine::Handle<engine::Image> sprite;
    engine::Handle<engine::Button> button;

    void Start() override;
    // The statics as inspectors see them on a timer.
    float Value() const { return value; }
    float StartedTime() const { return startedTime; }
    int Opened() const { return opened; }

    static void ResetStatics() {
        value = 0.0f;
        startedTime = 0.0f;
        opened = 0;
    }
};

// References of a shop entrance panel, set in content; no behaviour of its own.
class ShopEnterKeeper : public engine::Component {
  public:
    engine::Handle<engine::GameObject> button;
    engine::Handle<engine::Text> title;
    engine::Handle<engine::GameObject> shopIcon;
    engine::Handle<engine::Text> descriptionLabel;
};
