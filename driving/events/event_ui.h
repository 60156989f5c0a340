#pragma once

#include <cstdint>
#include <string>

#include "engine/base/format.h"
#include "engine/base/math/color.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Text;
class UiLabel;
class UiSlider;
}  // namespace engine

// Small null-safe steps the event screens repeat; scenes may leave optional widgets out.
namespace event_ui {

inline std::string Money(std::int64_t value) {
    return engine::formatNumber(value, "n0");
}

void SetText(const engine::Handle<engine::Text>& text, const std::string& value);
void SetLabel(const engine::Handle<engine::UiLabel>& label, const std::string& value);
void SetLabel(const engine::Handle<engine::UiLabel>& label, const std::string& value,
              const engine::Color& color);
void SetSlider(const engine::Handle<engine::UiSlider>& slider, float value);
// The canvas button (or toolkit button) on the object, interactable or not.
void SetButtonEnabled(const engine::Handle<engine::GameObject>& object, bool enabled);
// The alpha of a toolkit panel or widget, or a canvas group, on the object.
void SetAlpha(const engine::Handle<engine::GameObject>& object, float alpha);
// TheManager's tween replays, skipped for an absent object.
void ReplayAlpha(const engine::Handle<engine::GameObject>& object);
void ReplayScale(const engine::Handle<engine::GameObject>& object);
void ReplayPosition(const engine::Handle<engine::GameObject>& object);
void ReplayColor(const engine::Handle<engine::GameObject>& object);
void Destroy(const engine::Handle<engine::GameObject>& object);

}  // namespace event_ui
