/*
 * Ends a fade by switching off the object that carries this component.
 */
#include "state/behaviours/anim_event.h"

#include "engine/core/game_object.h"

void AnimEvent::CloseFade() {
    gameObject().SetActive(false);
}
