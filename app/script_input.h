#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace app {

// A key as a script names it ("Space", "LeftShift", "UpArrow") in the input layer's names
// ("space", "left shift", "up").
std::string InputKeyName(std::string_view scriptName);

// The script's pointer, key and tilt commands, delivered through the engine's input layer as a
// device would deliver them (touches at a UI element's screen centre). Each held press is a
// finger of its own, as a player holds gas, a steering arrow and the hand brake at once.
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
    // Whether a press is held on the element.
    bool holding(const engine::GameObject& element) const { return find(element) != nullptr; }
    void key(std::string_view name, bool down);
    void tilt(float x);

  private:
    // A held press. The element is only compared, never read: it may be gone by the release.
    struct Held {
        const engine::GameObject* element;
        int finger;
        engine::Vector2 at;
    };

    bool center(const engine::GameObject& element, engine::Vector2& out,
                std::string& problem) const;
    Held* find(const engine::GameObject& element);
    const Held* find(const engine::GameObject& element) const;
    // The lowest finger no held press uses.
    int freeFinger() const;

    engine::Engine& engine_;
    std::vector<Held> held_;
};

}  // namespace app
