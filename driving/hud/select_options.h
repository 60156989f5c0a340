#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// A row of options on the canvas: choosing one marks it, unlocks ButtonToEnable and drops its
// ad badge; any option but the first is paid for with an interstitial.
class SelectOptions : public engine::Component {
  public:
    // Each with its selection marker as first child.
    std::vector<engine::Handle<engine::GameObject>> options;
    std::vector<engine::Handle<engine::GameObject>> adImgs;
    engine::Handle<engine::Button> ButtonToEnable;

    void Start() override;
    void Select(int index);
};
