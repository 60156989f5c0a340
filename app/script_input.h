#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace app {

// A key as a script names it ("Space", "LeftShift", "UpArrow") in the input layer's names
// ("space", "left shift", "up").
std::string InputKeyName(std::string_view scriptName);

// The script's pointer, key and tilt commands, delivered through the engine's input layer as a
// device would deliver them (touches at a UI element's screen centre, finger 0).
class ScriptInput {
  public:
    explicit ScriptInput(engine::Engine& engine) : engine_(engine) {}

    using RunFrame = std::function<void()>;

    // Each returns a problem text, or empty on success.
    std::string click(const engine::GameObject& element, const RunFrame& frame);
    std::string press(const engine::GameObject& element);
    std::string release(const engine::GameObject& element);
    // Moves the finger by (dx, dy) pixels over a few frames; presses first (and releases after)
    // unless the element is already pressed.
    std::string drag(const engine::GameObject& element, float dx, float dy, const RunFrame& frame);
    // Whether a press is held.
    bool holding() const { return pressed_; }
    void key(std::string_view name, bool down);
    void tilt(float x);

  private:
    bool center(const engine::GameObject& element, engine::Vector2& out,
                std::string& problem) const;

    engine::Engine& engine_;
    bool pressed_ = false;
    engine::Vector2 finger_;
};

}  // namespace app
