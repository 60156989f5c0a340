#include "app/script_input.h"

#include <cctype>
#include <utility>

#include "engine/media/media.h"

namespace app {
namespace {

constexpr int kFinger = 0;
constexpr int kDragFrames = 5;

}  // namespace

// Script key names are written as on a keyboard ("Space", "LeftShift"); the input layer
// uses lower case with spaces ("space", "left shift").
std::string InputKeyName(std::string_view name) {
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
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(name[i - 1]))) {
            out.push_back(' ');
        }
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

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

std::string ScriptInput::click(const engine::GameObject& element, const RunFrame& frame) {
    std::string problem;
    engine::Vector2 at;
    if (!center(element, at, problem)) {
        return problem;
    }
    // A held press keeps its finger; the click taps with another one.
    const int finger = pressed_ ? kFinger + 1 : kFinger;
    auto& injector = engine::mediaOf(engine_).injector();
    injector.touchDown(finger, at);
    frame();
    injector.touchUp(finger);
    frame();
    return {};
}

std::string ScriptInput::press(const engine::GameObject& element) {
    if (pressed_) {
        return "a press is already held; release it before pressing '" + element.name() + "'";
    }
    std::string problem;
    if (!center(element, finger_, problem)) {
        return problem;
    }
    engine::mediaOf(engine_).injector().touchDown(kFinger, finger_);
    pressed_ = true;
    return {};
}

std::string ScriptInput::release(const engine::GameObject& element) {
    // The finger lifts even if the element went away or inactive while it was held.
    if (!pressed_) {
        return "nothing is pressed to release on '" + element.name() + "'";
    }
    engine::mediaOf(engine_).injector().touchUp(kFinger);
    pressed_ = false;
    return {};
}

std::string ScriptInput::drag(const engine::GameObject& element, float dx, float dy,
                              const RunFrame& frame) {
    auto& injector = engine::mediaOf(engine_).injector();
    const bool wasPressed = pressed_;
    if (!wasPressed) {
        if (auto problem = press(element); !problem.empty()) {
            return problem;
        }
        frame();
    }
    const engine::Vector2 start = finger_;
    for (int i = 1; i <= kDragFrames; ++i) {
        const float t = static_cast<float>(i) / kDragFrames;
        finger_ = {start.x + dx * t, start.y + dy * t};
        injector.touchMove(kFinger, finger_);
        frame();
    }
    if (!wasPressed) {
        injector.touchUp(kFinger);
        pressed_ = false;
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
    engine::mediaOf(engine_).injector().setAcceleration({x, 0.0f, -1.0f});
}

}  // namespace app
