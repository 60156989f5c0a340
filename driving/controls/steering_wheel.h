#pragma once

#include "engine/base/math/color.h"
#include "engine/base/math/vector2.h"
#include "engine/core/handle.h"
#include "engine/media/toolkit/widgets.h"

namespace engine {
class Transform;
}

// The on-screen steering wheel, a toolkit widget. Turning the finger around the wheel's centre
// turns the wheel by the same angle, up to ±maxAngle; let go, it springs back at
// wheelFreeSpeed degrees per frame. Touches within centerDeadZoneRadius pixels of the centre
// do not turn it. The steering is the wheel's share of maxAngle in hundredths.
class SteeringWheel : public engine::UiWidget {
  public:
    float maxAngle = 500.0f;
    float wheelFreeSpeed = 10.0f;       // degrees per frame
    float centerDeadZoneRadius = 5.0f;  // pixels
    bool Interactable = true;
    float wheelAngle = 0.0f;
    float wheelTempAngle = 0.0f;
    float wheelNewAngle = 0.0f;
    bool isHold = false;
    engine::Vector2 wheelCenter;  // screen pixels
    engine::Vector2 touchPos;     // screen pixels
    engine::Handle<engine::Transform> wheelRect;
    engine::Color col = engine::Color::white();
    int input = 0;

    // The toolkit's press (true) and release (false), drag and drag end.
    void OnPress(bool pressed);
    void OnDrag(engine::Vector2 delta);
    void OnDragEnd();

    void Start() override;
    void Update() override;

  private:
    // The unsigned angle between the screen's up and the touch seen from the centre, degrees.
    float TouchAngle() const;
    engine::Vector2 LastTouch() const;
};
