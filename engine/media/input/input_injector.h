#pragma once

#include <string_view>

#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"

namespace engine {

class Input;

// Feeds device events to the input layer as if they came from the device; tests and the
// headless script use it. Everything queued takes effect at the next frame's input step.
class InputInjector {
  public:
    explicit InputInjector(Input& input) : input_(input) {}

    void keyDown(std::string_view key);
    void keyUp(std::string_view key);
    // Down this frame, up the next.
    void tapKey(std::string_view key);

    // Pixels, origin bottom left. Finger 0 is the mouse.
    void touchDown(int fingerId, const Vector2& position);
    void touchMove(int fingerId, const Vector2& position);
    void touchUp(int fingerId);
    void touchCancel(int fingerId);

    // In units of gravity.
    void setAcceleration(const Vector3& acceleration);
    // Overrides a named axis until cleared.
    void setAxis(std::string_view axis, float value);
    void clearAxis(std::string_view axis);

  private:
    Input& input_;
};

}  // namespace engine
