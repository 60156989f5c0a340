#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

// Shows or hides an editor-set object; an empty reference is skipped, as scenes may leave
// optional widgets out.
inline void SetActiveIfAny(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

// Shows or hides the first child of an object (a button's selection marker).
inline void SetFirstChildActive(const engine::Handle<engine::GameObject>& object, bool active) {
    engine::GameObject* o = object.get();
    if (o && o->childCount() > 0) {
        o->childAt(0).SetActive(active);
    }
}
