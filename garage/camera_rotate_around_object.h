#pragma once

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

// Turns the showroom's camera pivot by dragging: yaw freely, pitch kept in a window from
// slightly up to steeply down. Angles in degrees, touch positions in the toolkit's units.
class CameraRotateAroundObject : public engine::Component {
  public:
    float xStarted = 0.0f;
    float yStarted = 0.0f;
    float xDifference = 0.0f;
    float yDifference = 0.0f;
    float xCurrent = 0.0f;
    float yCurrent = 0.0f;
    float xStartedPivot = 0.0f;
    float yStartedPivot = 0.0f;
    bool touched = false;
    float xStop = 0.0f;
    engine::Vector3 rotateTo;
    // The pivot turns only while one of these panels is shown.
    engine::Handle<engine::GameObject> b;
    engine::Handle<engine::GameObject> bi;
    // Set by the menus to stop turning; the next press clears it.
    bool reset = false;

    void Start() override;
    void Update() override;
    // A drag starts (true) or ends (false).
    void Press(bool pressed);

  private:
    // Pushes a pitch outside the window back to its nearer edge; the drag goes on from there.
    void PushBack();
};

void RegisterCameraRotateAroundObject(engine::ComponentRegistry& registry);
