/*
 * Helpers that resolve a handle and change the widget or object behind it, doing nothing when the
 * handle is empty. They keep no state, so each call looks its target up again and can be made in
 * any order. The replay helpers pass the resolved object on to TheManager's tweeners.
 */
#include "driving/events/event_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/toolkit/widgets.h"
#include "state/the_manager.h"

namespace event_ui {

void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) {
        t->text = value;
    }
}

void SetLabel(const engine::Handle<engine::UiLabel>& label, const std::string& value) {
    if (engine::UiLabel* l = label.get()) {
        l->text = value;
    }
}

void SetLabel(const engine::Handle<engine::UiLabel>& label, const std::string& value,
              const engine::Color& color) {
    if (engine::UiLabel* l = label.get()) {
        // This overload also replaces the colour; the one above leaves it as it was.
        l->text = value;
        l->color = color;
    }
}

void SetSlider(const engine::Handle<engine::UiSlider>& slider, float value) {
    if (engine::UiSlider* s = slider.get()) {
        s->setValue(value);
    }
}

void SetButtonEnabled(const engine::Handle<engine::GameObject>& object, bool enabled) {
    engine::GameObject* o = object.get();
    if (!o) {
        return;
    }
    // The two button kinds are checked independently, so an object carrying both has both
    // switched.
    if (auto button = o->component<engine::Button>()) {
        button->interactable = enabled;
    }
    if (auto button = o->component<engine::UiButton>()) {
        button->setIsEnabled(enabled);
    }
}

void SetAlpha(const engine::Handle<engine::GameObject>& object, float alpha) {
    engine::GameObject* o = object.get();
    if (!o) {
        return;
    }
    // Only the first match is changed, in the order panel, widget, canvas group; an object with a
    // panel and a canvas group has only the panel faded.
    if (auto panel = o->component<engine::UiPanel>()) {
        panel->alpha = alpha;
    } else if (auto widget = o->component<engine::UiWidget>()) {
        // Only the alpha is written, so the widget keeps its tint.
        widget->color.a = alpha;
    } else if (auto group = o->component<engine::CanvasGroup>()) {
        group->alpha = alpha;
    }
}

void ReplayAlpha(const engine::Handle<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) {
        TheManager::AlphaTweener(*o);
    }
}

void ReplayScale(const engine::Handle<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) {
        TheManager::ScaleTweener(*o);
    }
}

void ReplayPosition(const engine::Handle<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) {
        TheManager::PositionTweener(*o);
    }
}

void ReplayColor(const engine::Handle<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) {
        TheManager::ColorTweener(*o);
    }
}

void Destroy(const engine::Handle<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) {
        // Destruction goes through the object's own engine, so callers need not pass one.
        o->engine().destroy(*o);
    }
}

}  // namespace event_ui
