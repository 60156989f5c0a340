#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class Transform;
namespace physics {
class Body;
class Collider;
}  // namespace physics
}  // namespace engine

class Kelvo_Camera;

// On the camera rig: pulls the camera in front of whatever stands between it and the pivot,
// and lets it back out when the view is clear. The car's own colliders never count.
class Kelvo_ProtectCameraFromWallClip : public engine::Component {
  public:
    engine::Handle<Kelvo_Camera> KelvoCam;
    float clipMoveTime = 0.05f;
    float returnTime = 0.4f;
    float sphereCastRadius = 0.1f;
    bool visualiseInEditor = false;
    float closestDistance = 0.5f;
    std::string dontClipTag = "Player";
    float m_OriginalDist = 0.0f;
    float m_MoveVelocity = 0.0f;
    float m_CurrentDist = 0.0f;
    bool protecting = false;

    void Start() override;
    void LateUpdate() override;

    static void Register(engine::ComponentRegistry& registry);

  private:
    // A collider that may hide the car: solid and not on a body tagged dontClipTag.
    bool Blocks(const engine::physics::Collider* collider) const;
    engine::Handle<engine::Transform> cam_;
    engine::Handle<engine::Transform> pivot_;
};
