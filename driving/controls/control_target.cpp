/*
 * Resolves the shared car handle on each call, so callers see the current car and must test for
 * null before writing input.
 */
#include "driving/controls/control_target.h"

#include "engine/media/toolkit/widgets.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

Kelvo_CarControllerV3* ControlledCar() {
    return TheManager::refs.kelvo_controller.get();
}

void ShowButtonSprite(const engine::Handle<engine::UiSprite>& img, bool pressed,
                      const std::shared_ptr<engine::Sprite>& pressedSprite,
                      const std::shared_ptr<engine::Sprite>& unpressedSprite) {
    // A button without an image is left alone.
    if (engine::UiSprite* image = img.get()) {
        image->sprite = pressed ? pressedSprite : unpressedSprite;
    }
}
