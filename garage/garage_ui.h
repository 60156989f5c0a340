#pragma once

#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/media/toolkit/widgets.h"
#include "state/the_manager.h"

// Small null-safe steps on the garage's toolkit widgets: a scene may leave any of them out.
namespace garage_ui {

inline void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

inline void SetAllActive(const std::vector<engine::Handle<engine::GameObject>>& objects,
                         bool active) {
    for (const auto& object : objects) {
        SetActive(object, active);
    }
}

// Shows a menu panel fading in: its alpha from 0, its alpha tween replayed.
inline void FadeIn(const engine::Handle<engine::GameObject>& object) {
    engine::GameObject* o = object.get();
    if (!o) {
        return;
    }
    if (auto panel = o->component<engine::UiPanel>()) {
        panel->alpha = 0.0f;
    }
    o->SetActive(true);
    TheManager::AlphaTweener(*o);
}

inline void SetInteractable(const engine::Handle<engine::UiButton>& button, bool interactable) {
    if (engine::UiButton* b = button.get()) {
        b->setIsEnabled(interactable);
    }
}

inline void SetText(const engine::Handle<engine::UiLabel>& label, std::string text) {
    if (engine::UiLabel* l = label.get()) {
        l->text = std::move(text);
    }
}

// Money texts of the older menus: group separators, no decimals.
inline std::string N0(double value) {
    return engine::formatNumber(value, "n0");
}

}  // namespace garage_ui
