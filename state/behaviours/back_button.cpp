/*
 * Finds the button once on waking, then polls the P key each frame while the shared switch is on.
 */
#include "state/behaviours/back_button.h"

#include "engine/core/engine.h"
#include "engine/media/media.h"

void BackButton::Awake() {
    _button = gameObject().component<engine::Button>();
}

void BackButton::Update() {
    if (BackButtonsActive && _button && engine::mediaOf(engine()).input().getKeyDown("p")) {
        _button->press();
    }
}
