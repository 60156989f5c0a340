#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
}  // namespace engine

class MainGarageManager;

// Steps of the menus' way-out buttons that a plain binding cannot reach: the garage's menu
// state, its title routine, and moves to positions the garage recorded at its creation. The
// button binds these next to the show, hide and tween steps of the way out.
class GarageMenuReturn : public engine::Component {
  public:
    engine::Handle<MainGarageManager> mgm;
    // Seconds of the main buttons' slide back and of the look camera's return.
    float buttonsTime = 0.5f;
    float cameraTime = 1.0f;

    void SetCurrentMenu(std::string menu);
    void ShowTitle(std::string title);
    void GarageCameraFraming();
    // The look view undone: the main buttons slide back to local y 0 and the camera's animation
    // pivot returns to where it was when the garage opened.
    void MainButtonsHome();
};

void RegisterGarageMenuReturn(engine::ComponentRegistry& registry);
