#pragma once

#include <map>
#include <string>

#include "engine/window/canvas_scaler.h"
#include "engine/window/input_bindings.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {
class Engine;
}

namespace engine::window {

// Turns window events into the engine's input: the left mouse button is finger 0 (positions
// through the canvas scaler), keys go through by their lower-case names, bound keys also press
// their control, and game controllers (plugged in at any time) steer with the left stick (also
// the tilt), drive with the triggers and press keys with their buttons.
class DesktopInput {
  public:
    DesktopInput(Engine& engine, InputBindings bindings, CanvasScaler scaler);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    void handle(const SDL_Event& event, const Vector2& windowPixels);

    bool quitRequested() const { return quit_; }
    // True once after the overlay key was pressed.
    bool takeOverlayToggle();
    int controllerCount() const { return static_cast<int>(controllers_.size()); }

  private:
    void key(const std::string& name, bool down);
    void axis(int sdlAxis, float value);
    void addController(int deviceIndex);
    void removeController(int instanceId);

    Engine& engine_;
    InputBindings bindings_;
    CanvasScaler scaler_;
    bool mouseDown_ = false;
    bool quit_ = false;
    bool overlayToggle_ = false;
    std::map<std::string, int> heldControls_;  // key -> finger pressing its control
    std::map<int, _SDL_GameController*> controllers_;
    float stickX_ = 0.0f, leftTrigger_ = 0.0f, rightTrigger_ = 0.0f;
};

// The engine's name of an SDL key ("left shift", "space", "a", "f3").
std::string keyName(int sdlKeycode);

}  // namespace engine::window
