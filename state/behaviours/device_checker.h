#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

// Moves two UI elements sideways to the places laid out for iPhone or iPad screens.
class DeviceChecker : public engine::Component {
  public:
    static inline engine::Handle<DeviceChecker> instance;

    std::string phoneModel;
    std::vector<engine::Handle<engine::Transform>> uiElement;    // two
    std::vector<engine::Handle<engine::Transform>> currentPosX;  // four: iPad 0, 1; iPhone 2, 3
    std::vector<engine::Handle<engine::Transform>> currentPosY;
    bool ad = false;

    void Start() override;

    // Moves uiElement[element] to the world x (or y) of target, keeping its other coordinates.
    void ChangeXPosition(int element, const engine::Handle<engine::Transform>& target);
    void ChangeYPosition(int element, const engine::Handle<engine::Transform>& target);

    static void ResetStatics() { instance = {}; }

  private:
    void Move(int element, const engine::Handle<engine::Transform>& target, int axis);
};
