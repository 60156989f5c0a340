#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace engine::window {

// A key held down presses the UI control at a path (a finger of its own on the control's
// centre) for as long as the key is held; it does nothing while no such control is active.
struct KeyToControl {
    std::string key;
    std::string control;
};
// A game controller button ("a", "b", "x", "y", "back", "start", "leftshoulder", ... as SDL
// names them) acts as a keyboard key.
struct ButtonToKey {
    std::string button;
    std::string key;
};

// Desktop input settings, content/window/input.json. The keyboard's own keys always reach the
// game (the car reads its bindings from its settings asset); these add the controls a finger
// would press and the controller.
struct InputBindings {
    std::vector<KeyToControl> controls;
    std::vector<ButtonToKey> buttons;
    std::string steerAxis = "Horizontal";
    std::string pedalAxis = "Vertical";
    float stickDeadZone = 0.15f;
    float triggerDeadZone = 0.05f;
    std::string overlayKey = "f3";
};

// Missing or broken files log an error and give the defaults above with no bindings.
InputBindings loadInputBindings(const std::filesystem::path& file, Log& log);

}  // namespace engine::window
