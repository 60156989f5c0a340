/*
 * Wraps each call in one event and puts it on the Input's pending queue, so no key, touch or axis
 * state changes here. A query made straight after a call still reads the old state until
 * Input::beginFrame runs.
 */
#include "engine/media/input/input_injector.h"

#include <string>

#include "engine/media/input/input.h"

namespace engine {

void InputInjector::keyDown(std::string_view key) {
    KeyEvent event;
    event.key.assign(key.data(), key.size());
    event.down = true;
    input_.queue(std::move(event));
}

void InputInjector::keyUp(std::string_view key) {
    KeyEvent event;
    event.key.assign(key.data(), key.size());
    event.down = false;
    input_.queue(std::move(event));
}

// Both events are queued together, yet the release does not hide the press: Input holds it back
// for a frame, so getKeyDown is true first and getKeyUp one frame later.
void InputInjector::tapKey(std::string_view key) {
    keyDown(key);
    keyUp(key);
}

void InputInjector::touchDown(int fingerId, const Vector2& position) {
    input_.queue(TouchEvent{fingerId, TouchPhase::Began, position});
}

void InputInjector::touchMove(int fingerId, const Vector2& position) {
    input_.queue(TouchEvent{fingerId, TouchPhase::Moved, position});
}

void InputInjector::touchUp(int fingerId) {
    input_.queue(TouchEvent{fingerId, TouchPhase::Ended, {}});
}

void InputInjector::touchCancel(int fingerId) {
    input_.queue(TouchEvent{fingerId, TouchPhase::Canceled, {}});
}

void InputInjector::setAcceleration(const Vector3& acceleration) {
    input_.queue(AccelerationEvent{acceleration});
}

void InputInjector::setAxis(std::string_view axis, float value) {
    AxisEvent event;
    event.axis.assign(axis.data(), axis.size());
    event.value = value;
    input_.queue(std::move(event));
}

void InputInjector::clearAxis(std::string_view axis) {
    AxisEvent event;
    event.axis.assign(axis.data(), axis.size());
    // The flag, not the value, ends the override: setAxis(axis, 0) pins the axis at 0, while this
    // hands it back to the keys.
    event.clear = true;
    input_.queue(std::move(event));
}

}  // namespace engine
