/*
 * Plays touches, key changes and tilt into the engine's input injector for scripts. Presses that
 * outlast one command are kept in held_ with their element, finger and last position, so that
 * later drags and releases find them and new touches pick another finger. Click and drag run
 * frames themselves, while press, release and key only inject. The touch commands return an empty
 * string on success, otherwise the problem.
 */
#include "app/script_input.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/media/media.h"

namespace app {
namespace {

// With five steps, a drag of dx = 100 moves the finger to offsets 20, 40, 60, 80 and 100.
constexpr int kDragFrames = 5;

}  // namespace

// Script key names are written as on a keyboard ("Space", "LeftShift"); the input layer
// uses lower case with spaces ("space", "left shift").
std::string InputKeyName(std::string_view name) {
    // These names do not follow from the splitting rule below; "UpArrow" would become "up arrow".
    // The match is exact, including case.
    static const std::pair<std::string_view, std::string_view> kAliases[] = {
        {"UpArrow", "up"},       {"DownArrow", "down"},        {"LeftArrow", "left"},
        {"RightArrow", "right"}, {"LeftControl", "left ctrl"}, {"RightControl", "right ctrl"},
        {"Return", "enter"},     {"Escape", "escape"},
    };
    for (const auto& [script, input] : kAliases) {
        if (name == script) {
            return std::string(input);
        }
    }
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A space goes only between a lower-case letter and a capital, so "LeftShift" becomes
        // "left shift" while "F1" becomes "f1". The casts matter because the character functions
        // are undefined for negative char values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(name[i - 1]))) {
            out.push_back(' ');
        }
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

// Writes out only on success and problem only on failure. Activity is checked first, so an
// inactive UI element is reported as inactive.
bool ScriptInput::center(const engine::GameObject& element, engine::Vector2& out,
                         std::string& problem) const {
    if (!element.activeInHierarchy()) {
        problem = "'" + element.name() + "' is not active";
        return false;
    }
    if (auto at = engine::uiScreenCenter(element)) {
        out = *at;
        return true;
    }
    problem = "'" + element.name() + "' is not a UI element";
    return false;
}

ScriptInput::Held* ScriptInput::find(const engine::GameObject& element) {
    for (Held& held : held_) {
        if (held.element == &element) {
            return &held;
        }
    }
    return nullptr;
}

const ScriptInput::Held* ScriptInput::find(const engine::GameObject& element) const {
    // The other overload only reads, so sharing its loop through the cast changes nothing.
    return const_cast<ScriptInput*>(this)->find(element);
}

// Gives the lowest number not in use: with 0 and 2 held it returns 1. The number is reserved only
// once a Held entry is stored.
int ScriptInput::freeFinger() const {
    for (int finger = 0;; ++finger) {
        if (std::none_of(held_.begin(), held_.end(),
                         [finger](const Held& held) { return held.finger == finger; })) {
            return finger;
        }
    }
}

std::string ScriptInput::click(const engine::GameObject& element, const RunFrame& frame) {
    std::string problem;
    engine::Vector2 at;
    if (!center(element, at, problem)) {
        return problem;
    }
    // Held presses keep their fingers; the click taps with another one.
    const int finger = freeFinger();
    auto& injector = engine::mediaOf(engine_).injector();
    injector.touchDown(finger, at);
    // A frame between down and up lets the game see the touch as held; the second frame lets it
    // handle the lift.
    frame();
    injector.touchUp(finger);
    frame();
    return {};
}

std::string ScriptInput::press(const engine::GameObject& element) {
    if (holding(element)) {
        return "a press is already held on '" + element.name() +
               "'; release it before pressing it again";
    }
    Held held{&element, freeFinger(), {}};
    std::string problem;
    if (!center(element, held.at, problem)) {
        return problem;
    }
    engine::mediaOf(engine_).injector().touchDown(held.finger, held.at);
    // Stored only after the position was found and the touch sent, so a failed press leaves
    // nothing to release.
    held_.push_back(held);
    return {};
}

std::string ScriptInput::release(const engine::GameObject& element) {
    // The finger lifts even if the element went inactive while it was held.
    const Held* held = find(element);
    if (!held) {
        return "nothing is pressed to release on '" + element.name() + "'";
    }
    engine::mediaOf(engine_).injector().touchUp(held->finger);
    // The pointer distance from the start of the vector is the entry's index. The finger is read
    // before this, since erasing invalidates held.
    held_.erase(held_.begin() + (held - held_.data()));
    return {};
}

std::string ScriptInput::drag(const engine::GameObject& element, float dx, float dy,
                              const RunFrame& frame) {
    auto& injector = engine::mediaOf(engine_).injector();
    // Remembered so that a press made by an earlier command stays down after the drag, while one
    // made here is lifted at the end.
    const bool wasPressed = holding(element);
    if (!wasPressed) {
        if (auto problem = press(element); !problem.empty()) {
            return problem;
        }
        frame();
    }
    const int finger = find(element)->finger;
    const engine::Vector2 start = find(element)->at;
    for (int i = 1; i <= kDragFrames; ++i) {
        const float t = static_cast<float>(i) / kDragFrames;
        const engine::Vector2 at{start.x + dx * t, start.y + dy * t};
        // Storing the position lets a second drag of the same press continue where this one
        // stopped.
        find(element)->at = at;
        injector.touchMove(finger, at);
        frame();
    }
    if (!wasPressed) {
        release(element);
        frame();
    }
    return {};
}

void ScriptInput::key(std::string_view name, bool down) {
    auto& injector = engine::mediaOf(engine_).injector();
    const std::string key = InputKeyName(name);
    if (down) {
        injector.keyDown(key);
    } else {
        injector.keyUp(key);
    }
}

void ScriptInput::tilt(float x) {
    // Only x varies, so the vector's length grows with it: x = 1 gives about 1.41.
    engine::mediaOf(engine_).injector().setAcceleration({x, 0.0f, -1.0f});
}

}  // namespace app
