#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace ComponentExtensions {

// Looks for a T on the object or any of its parents (inactive ones too); stores it, or
// nothing, in `found` and says whether there was one.
template <class T>
bool TryGetComponentInParent(const engine::GameObject& object, engine::Handle<T>& found) {
    found = object.componentInParent<T>(true);
    return static_cast<bool>(found);
}

}  // namespace ComponentExtensions
