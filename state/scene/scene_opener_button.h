#pragma once

#include <string>

#include "engine/core/component.h"

// A button that goes to sceneName through the "Loader" scene.
class SceneOpenerButton : public engine::Component {
  public:
    std::string sceneName;

    // Both are bound to buttons and do the same: store the target, restore game time, load
    // "Loader".
    void SceneLoad();
    void OnClick() { SceneLoad(); }
};
