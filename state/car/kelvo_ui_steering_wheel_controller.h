/*
 * Declares a UI component that keeps the wheel's handles, angles and touch state as members, so a
 * drag can carry on from one Update to the next. Awake, Update and OnDisable are the engine's
 * entry points, while Initialise and Drive are private steps.
 */
#pragma once

#include <memory>

#include "engine/base/math/vector2.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class CanvasGroup;
class ComponentRegistry;
class GameObject;
class Image;
class PointerEvents;
class RectTransform;
}  // namespace engine

class Kelvo_Settings;

// A draggable on-screen steering wheel: turning it writes the player car's steerInput, up to
// 270 degrees each way; released, it returns 20 degrees per frame.
class Kelvo_UISteeringWheelController : public engine::Component {
  public:
    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;
    engine::Handle<engine::GameObject> steeringWheelGameObject;
    engine::Handle<engine::Image> steeringWheelTexture;
    float input = 0.0f;
    float steeringWheelAngle = 0.0f;
    float steeringWheelMaximumsteerAngle = 270.0f;
    // Degrees per frame, not per second: a wheel let go at 270 needs 14 frames to centre.
    float steeringWheelResetPosSpeed = 20.0f;
    float steeringWheelCenterDeadZoneRadius = 5.0f;
    engine::Handle<engine::RectTransform> steeringWheelRect;
    engine::Handle<engine::CanvasGroup> steeringWheelCanvasGroup;
    float steeringWheelTempAngle = 0.0f;
    float steeringWheelNewAngle = 0.0f;
    bool steeringWheelPressed = false;
    engine::Vector2 steeringWheelCenter;
    engine::Vector2 steeringWheelTouchPos;
    engine::Handle<engine::PointerEvents> eventTrigger;

    // Tells only whether the wheel is held; a released wheel may still be turning back while this
    // is false.
    bool isSteeringWheelPressed() const { return steeringWheelPressed; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    static void Register(engine::ComponentRegistry& registry);

  private:
    void Initialise();
    void Drive();
};
