/*
 * Sorts SDL events into three routes to the media's injector: mouse events become touches, keys
 * and controller buttons go through key(), and sticks and triggers go through axis(). The small
 * state kept here (mouse held, fingers held by keys, last trigger values) pairs each release with
 * its press and lets separate axis events be combined. The quit and overlay requests are only
 * noted, for the owner to ask about after handling events.
 */
#include "engine/window/desktop_input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/media.h"

namespace engine::window {
namespace {

// Fingers the bound keys press with, well away from real touches.
constexpr int kFirstKeyFinger = 100;

// Rescales what lies beyond the zone so the output starts from 0 instead of jumping: with zone
// 0.2, 0.6 becomes 0.4 / 0.8 = 0.5 and -0.1 becomes 0. The zone has to stay below 1.
float deadZone(float value, float zone) {
    if (std::fabs(value) <= zone) {
        return 0.0f;
    }
    const float sign = value < 0.0f ? -1.0f : 1.0f;
    return sign * std::min(1.0f, (std::fabs(value) - zone) / (1.0f - zone));
}

}  // namespace

std::string keyName(int sdlKeycode) {
    std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
    // tolower is undefined for negative values, hence the unsigned char parameter for the
    // non-ASCII bytes of a UTF-8 key name.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

DesktopInput::DesktopInput(Engine& engine, InputBindings bindings, CanvasScaler scaler)
    : engine_(engine), bindings_(std::move(bindings)), scaler_(scaler) {}

// Closing needs SDL's controller subsystem, so this object has to go before SDL is shut down.
DesktopInput::~DesktopInput() {
    for (auto& [id, controller] : controllers_) {
        SDL_GameControllerClose(controller);
    }
}

// Reading clears the request, so one key press toggles once however many frames pass before the
// next.
bool DesktopInput::takeOverlayToggle() {
    const bool toggled = overlayToggle_;
    overlayToggle_ = false;
    return toggled;
}

// The engine gets the plain key first, then the bindings are tried. Controller buttons come
// through here as well, so a button can press an on-screen control by way of its key.
void DesktopInput::key(const std::string& name, bool down) {
    InputInjector& injector = mediaOf(engine_).injector();
    if (down) {
        injector.keyDown(name);
        if (name == bindings_.overlayKey) {
            overlayToggle_ = true;
        }
    } else {
        injector.keyUp(name);
    }
    for (const KeyToControl& binding : bindings_.controls) {
        if (binding.key != name) {
            continue;
        }
        // Looked up anew for each binding: once one binding of this key has pressed its control,
        // the later ones find it held and are skipped, and on release the first match lifts the
        // finger for all.
        const auto held = heldControls_.find(name);
        if (!down) {
            if (held != heldControls_.end()) {
                // Release uses the remembered finger and does not look for the control, so the
                // touch still ends when the control has been hidden or removed meanwhile.
                injector.touchUp(held->second);
                heldControls_.erase(held);
            }
            continue;
        }
        auto control = engine_.findPath(binding.control);
        if (held != heldControls_.end() || !control || !control->activeInHierarchy()) {
            continue;
        }
        const int finger = kFirstKeyFinger + static_cast<int>(heldControls_.size());
        // The finger is remembered only if the press was accepted; otherwise the key's release
        // would lift a touch that never began.
        if (mediaOf(engine_).pressElement(*control, finger)) {
            heldControls_[name] = finger;
        }
    }
}

// Steering is finished inside its own case, while the trigger cases leave the switch to share the
// pedal code below it.
void DesktopInput::axis(int sdlAxis, float value) {
    InputInjector& injector = mediaOf(engine_).injector();
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            stickX_ = deadZone(value, bindings_.stickDeadZone);
            if (stickX_ == 0.0f) {
                // A centred stick gives the axis up instead of holding it at 0, which leaves
                // steering to the other inputs.
                injector.clearAxis(bindings_.steerAxis);
            } else {
                injector.setAxis(bindings_.steerAxis, stickX_);
            }
            // Tilt control reads the accelerometer: the stick leans the phone.
            injector.setAcceleration({stickX_, 0.0f, -1.0f});
            return;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            leftTrigger_ = deadZone(value, bindings_.triggerDeadZone);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            rightTrigger_ = deadZone(value, bindings_.triggerDeadZone);
            break;
        default:
            return;
    }
    // SDL reports one trigger per event, so both values are kept: right 0.8 and left 0.3 give 0.5.
    // Two equally pressed triggers still set the axis, to 0, because only two released ones clear
    // it.
    const float pedal = rightTrigger_ - leftTrigger_;
    if (leftTrigger_ == 0.0f && rightTrigger_ == 0.0f) {
        injector.clearAxis(bindings_.pedalAxis);  // the keyboard drives again
    } else {
        injector.setAxis(bindings_.pedalAxis, pedal);
    }
}

void DesktopInput::addController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        engine_.log().warning(std::string("Cannot open a game controller: ") + SDL_GetError());
        return;
    }
    // Devices are added by index but removed by instance id. The id is the map key because indices
    // shift as devices come and go.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!controllers_.emplace(id, controller).second) {
        // SDL counts opens per device, so the extra one has to be closed again to keep a single
        // close enough later.
        SDL_GameControllerClose(controller);  // already open (added twice at start)
        return;
    }
    engine_.log().info(
        std::string("Game controller connected: ") +
        (SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "unnamed"));
}

void DesktopInput::removeController(int instanceId) {
    const auto it = controllers_.find(instanceId);
    if (it == controllers_.end()) {
        return;
    }
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // Nothing stays held by a controller that went away.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
}

void DesktopInput::handle(const SDL_Event& event, const Vector2& windowPixels) {
    InputInjector& injector = mediaOf(engine_).injector();
    auto layoutPoint = [&](int x, int y) {
        return scaler_.windowToLayout({static_cast<float>(x), static_cast<float>(y)}, windowPixels);
    };
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so holding a key counts as one press.
            if (event.key.repeat == 0) {
                key(keyName(event.key.keysym.sym), event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                injector.touchDown(0, layoutPoint(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) {
                injector.touchMove(0, layoutPoint(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                // The finger is moved to where the button was let go before it lifts, so the touch
                // ends at that point even without a motion event.
                injector.touchMove(0, layoutPoint(event.button.x, event.button.y));
                injector.touchUp(0);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            addController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            removeController(event.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The raw range is -32768 to 32767, so the lowest value lands just below -1;
            // deadZone() caps it.
            axis(event.caxis.axis, static_cast<float>(event.caxis.value) / 32767.0f);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(event.cbutton.button));
            for (const ButtonToKey& binding : bindings_.buttons) {
                // SDL has no name for an unknown button, so null is tested before comparing.
                // Several bindings may name the same button, and each sends its key.
                if (name != nullptr && binding.button == name) {
                    key(binding.key, event.type == SDL_CONTROLLERBUTTONDOWN);
                }
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace engine::window
