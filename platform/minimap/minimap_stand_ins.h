#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// Stand-ins for the minimap package placed in the driving maps: the game hands its navigation
// system the player car and the camera and activates both objects; nothing is drawn yet.

// The minimap's canvas; the game only shows it.
class MinimapCanvas : public engine::Component {};

// The minimap's navigation system: it follows `player` and orients the map by `playerCamera`.
class MinimapNavigation : public engine::Component {
  public:
    void SetPlayer(const engine::Handle<engine::Transform>& playerTransform);
    void SetCamera(const engine::Handle<engine::Camera>& camera);

    engine::Handle<engine::Transform> player;
    engine::Handle<engine::Camera> playerCamera;
};
