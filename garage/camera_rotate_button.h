#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/canvas/canvas.h"

namespace engine {
class ComponentRegistry;
}  // namespace engine

class CameraRotateAroundObject;

// The invisible drag area of the showroom: a touch on it starts turning the view, lifting the
// finger ends it. A click does nothing.
class CameraRotateButton : public engine::Component,
                           public engine::PointerDownHandler,
                           public engine::PointerUpHandler {
  public:
    engine::Handle<CameraRotateAroundObject> pivot;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    // The toolkit's press event.
    void OnPress(bool pressed);
};

void RegisterCameraRotateButton(engine::ComponentRegistry& registry);
