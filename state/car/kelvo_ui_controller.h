#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/media/canvas/canvas.h"

namespace engine {
class ComponentRegistry;
}

class Kelvo_Settings;

// A pressable on-screen pedal or arrow: its input ramps up to 1 while pressed and back to 0
// when released, at the settings' sensitivity and gravity.
class Kelvo_UIController : public engine::Component,
                           public engine::PointerDownHandler,
                           public engine::PointerUpHandler {
  public:
    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;
    float input = 0.0f;
    bool pressing = false;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    // The toolkit's press message.
    void OnPress(bool isPressed) { pressing = isPressed; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    static void Register(engine::ComponentRegistry& registry);
};
