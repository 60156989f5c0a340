#pragma once

#include <memory>

#include "engine/core/handle.h"

namespace engine {
class Sprite;
class UiSprite;
}  // namespace engine

class Kelvo_CarControllerV3;

// The live player car the controls write to; null while none is built.
Kelvo_CarControllerV3* ControlledCar();

// A button image showing its pressed or released sprite.
void ShowButtonSprite(const engine::Handle<engine::UiSprite>& img, bool pressed,
                      const std::shared_ptr<engine::Sprite>& pressedSprite,
                      const std::shared_ptr<engine::Sprite>& unpressedSprite);
