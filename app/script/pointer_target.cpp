/*
 * Finds the object a pointer command names and explains why a press on an element would do
 * nothing. WhyIgnored runs its tests in a fixed order and returns the first reason that applies.
 */
#include "app/script/pointer_target.h"

#include "app/script/object_path.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/toolkit/widgets.h"

namespace app::script {
engine::GameObject& PointerTarget(const CommandContext& c, const std::string& path) {
    ObjectPathResult found = FindObjectPath(c.engine, path);
    if (!found.object) {
        BadArgument(found.problem);
    }
    return *found.object;
}

std::string WhyIgnored(const engine::GameObject& element) {
    if (!element.activeInHierarchy()) {
        return "inactive";
    }
    // Only noted during the walk, because a group further up that blocks no raycasts is the reason
    // to report first. If the parent is not interactable and the grandparent blocks no raycasts,
    // the answer is "hidden".
    bool groupsInteractable = true;
    for (const engine::GameObject* o = &element; o != nullptr; o = o->parent()) {
        for (const auto& group : o->components<engine::CanvasGroup>()) {
            // A disabled group has no say. The walk starts at the element, so a group on the
            // element itself counts too.
            if (!group->enabled()) {
                continue;
            }
            if (!group->blocksRaycasts) {
                return "hidden (a canvas group above it blocks no raycasts)";
            }
            groupsInteractable = groupsInteractable && group->interactable;
        }
    }
    if (engine::isFadedOut(element)) {
        return "hidden (faded to alpha 0)";
    }
    if (!groupsInteractable) {
        return "not interactable (a canvas group above it is not interactable)";
    }
    if (auto selectable = element.component<engine::Selectable>()) {
        if (!selectable->enabled() || !selectable->interactable) {
            return "not interactable";
        }
    }
    if (auto button = element.component<engine::UiButton>()) {
        if (!button->enabled() || !button->isEnabled()) {
            return "not interactable (the button is disabled)";
        }
    }
    return {};
}

}  // namespace app::script
