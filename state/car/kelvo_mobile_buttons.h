#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
}

class Kelvo_CarControllerV3;
class Kelvo_Settings;
class Kelvo_UIController;
class Kelvo_UISteeringWheelController;

// The package's control panel: with the steering wheel chosen in the garage it steers the
// player car with the wheel (tilt adds nothing: no device tilt is read).
class Kelvo_MobileButtons : public engine::Component {
  public:
    static inline constexpr const char* kControllerTypeKey = "CurrentControllerType";
    static inline constexpr int kSteeringWheelType = 1;

    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;
    engine::Handle<Kelvo_CarControllerV3> carController;
    engine::Handle<Kelvo_UISteeringWheelController> steeringWheel;
    float steeringWheelInput = 0.0f;
    float gyroInput = 0.0f;

    // The camera button: the scene's chase camera moves on to its next view.
    void ChangeCamera();
    // 0: neither tilt nor wheel, 1: tilt, 2: wheel; other values change nothing.
    void ChangeController(int index);
    // A button's ramped input; 0 without a button.
    static float GetInput(const Kelvo_UIController* button);

    void Start() override;
    void Update() override;

    static void Register(engine::ComponentRegistry& registry);
};
