#pragma once

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are pixels with the origin at the bottom left; the
// desktop mouse is finger 0.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Raw device events queued for the next frame's input step. Key names are lower case
// ("p", "space", "left", "left shift").
struct KeyEvent {
    std::string key;
    bool down = true;
};
struct TouchEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;  // Began, Moved, Ended or Canceled
    Vector2 position;
};
struct AccelerationEvent {
    Vector3 acceleration;
};
struct AxisEvent {
    std::string axis;
    float value = 0.0f;
    bool clear = false;
};
using InputEvent = std::variant<KeyEvent, TouchEvent, AccelerationEvent, AxisEvent>;

// Keys, axes, touches and the accelerometer as this frame sees them. Events arrive through
// queue() and take effect at the frame's input step, so every handler of that frame sees the
// same state. A key pressed and released within one frame still shows its down edge: the
// release waits for the next frame (likewise a touch that begins and ends at once, and a press
// of a finger lifted that frame).
// Whether the input layer knows this key name (letters, digits, "space", "enter", arrows
// "up"..."right", "left shift", "f1"..."f12", ...).
bool isKeyName(std::string_view key);

class Input {
  public:
    // Applies the queued events; called once per frame at the input step.
    void beginFrame();
    void queue(InputEvent event) { pending_.push_back(std::move(event)); }
    // Forgets every key, touch, axis override and queued event.
    void reset();

    bool getKey(std::string_view key) const;
    bool getKeyDown(std::string_view key) const;  // this frame only
    bool getKeyUp(std::string_view key) const;    // this frame only

    // "Horizontal" (a/d, left/right), "Vertical" (s/w, down/up): -1, 0 or 1 from the keys, or
    // an injected value while one is set. "Mouse X", "Mouse Y": finger 0's movement this frame
    // in pixels times mouseAxisScale(). Unknown axes read 0.
    float getAxis(std::string_view axis) const;
    float mouseAxisScale() const { return mouseAxisScale_; }
    void setMouseAxisScale(float scale) { mouseAxisScale_ = scale; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Throws IndexOutOfRangeError for an index outside 0..touchCount()-1.
    const Touch& getTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* findTouch(int fingerId) const;

    // The mouse is finger 0.
    bool getMouseButton() const;
    bool getMouseButtonDown() const;
    bool getMouseButtonUp() const;
    Vector2 mousePosition() const { return mousePosition_; }

    // In units of gravity; x is sideways (positive to the right), resting flat reads (0, 0, -1).
    Vector3 acceleration() const { return acceleration_; }

  private:
    // Returns false when the event must wait for the next frame.
    bool apply(const InputEvent& event, std::set<int>& touchedThisFrame,
               std::set<std::string>& keysChangedThisFrame);

    std::vector<InputEvent> pending_;
    std::set<std::string, std::less<>> held_;
    std::set<std::string, std::less<>> down_;
    std::set<std::string, std::less<>> up_;
    std::unordered_map<std::string, float> axisOverrides_;
    std::vector<Touch> touches_;
    Vector2 mousePosition_;
    Vector3 acceleration_{0.0f, 0.0f, -1.0f};
    float mouseAxisScale_ = 0.1f;
};

}  // namespace engine
