/*
 * Turns queued input events into state that game code polls during a frame. beginFrame clears the
 * last frame's edges and lifted fingers, then applies the queue in order; apply refuses an event
 * that would hide an earlier change of the same key or finger, and refused events wait for the
 * next frame. A press and release that arrive together are therefore seen in separate frames.
 * Finger 0 doubles as the mouse. The queries change nothing, so they give the same answers until
 * the next beginFrame or reset.
 */
#include "engine/media/input/input.h"

#include <algorithm>

#include "engine/base/error.h"
#include "engine/media/lower_case.h"

namespace engine {

// The name is compared as given, so "a" passes and "A" does not.
bool isKeyName(std::string_view key) {
    static constexpr std::string_view kNamed[] = {
        "space",     "enter",      "return",   "escape",    "tab",        "backspace",
        "delete",    "insert",     "home",     "end",       "page up",    "page down",
        "up",        "down",       "left",     "right",     "left shift", "right shift",
        "left ctrl", "right ctrl", "left alt", "right alt", "caps lock",  "-",
        "=",         "[",          "]",        ";",         "'",          ",",
        ".",         "/",          "\\",       "`",
    };
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9'))) {
        return true;
    }
    // Accepts f1 to f12: "f12" is read as 1, then 12, while "f0" and "f13" fail. A lone "f" has
    // already passed as a letter.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f') {
        const std::string_view digits = key.substr(1);
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                return false;
            }
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 12;
    }
    for (std::string_view named : kNamed) {
        if (key == named) {
            return true;
        }
    }
    return false;
}

// Held keys and fingers vanish without an up edge or an ended phase, and events still waiting are
// dropped with them.
void Input::reset() {
    pending_.clear();
    held_.clear();
    down_.clear();
    up_.clear();
    axisOverrides_.clear();
    touches_.clear();
    mousePosition_ = {};
    acceleration_ = {0.0f, 0.0f, -1.0f};
}

void Input::beginFrame() {
    down_.clear();
    up_.clear();
    // A lifted finger stays listed for the frame in which it ended, so the game can see the
    // release, and goes here.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Fingers still down count as stationary unless an event below moves them.
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
    }

    std::vector<InputEvent> events;
    // Emptied first, so events that must wait can be queued again while this batch is walked.
    events.swap(pending_);
    std::set<int> touched;
    std::set<std::string> keysChanged;
    std::set<int> deferredFingers;
    std::set<std::string> deferredKeys;
    for (auto& event : events) {
        // Once one event of a finger or key waits, the later ones wait too, keeping their order.
        bool wait = false;
        if (const auto* t = std::get_if<TouchEvent>(&event)) {
            wait = deferredFingers.count(t->fingerId) > 0;
        } else if (const auto* k = std::get_if<KeyEvent>(&event)) {
            wait = deferredKeys.count(lowerCase(k->key)) > 0;
        }
        // Take down, up, down of one key in a batch: the first is applied and the up refused. Were
        // the second down tried now, it would be dropped because the key is still held, and the
        // press lost. Waiting in order, the three edges fall in three frames.
        if (wait || !apply(event, touched, keysChanged)) {
            if (const auto* t = std::get_if<TouchEvent>(&event)) {
                deferredFingers.insert(t->fingerId);
            } else if (const auto* k = std::get_if<KeyEvent>(&event)) {
                deferredKeys.insert(lowerCase(k->key));
            }
            pending_.push_back(std::move(event));
        }
    }
    // With finger 0 gone, the last mouse position stays.
    if (const Touch* mouse = findTouch(0)) {
        mousePosition_ = mouse->position;
    }
}

// False asks for the event to be tried again next frame; true means it is done with, even if it
// changed nothing.
bool Input::apply(const InputEvent& event, std::set<int>& touchedThisFrame,
                  std::set<std::string>& keysChangedThisFrame) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
        std::string name = lowerCase(key->key);
        const bool isHeld = held_.count(name) > 0;
        if (key->down == isHeld) {
            return true;  // already in that state
        }
        if (keysChangedThisFrame.count(name) > 0) {
            return false;  // one edge per key per frame
        }
        keysChangedThisFrame.insert(name);
        if (key->down) {
            held_.insert(name);
            down_.insert(name);
        } else {
            held_.erase(name);
            up_.insert(name);
        }
        return true;
    }
    if (const auto* touchEvent = std::get_if<TouchEvent>(&event)) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == touchEvent->fingerId; });
        const bool began = touchEvent->phase == TouchPhase::Began;
        if (it == touches_.end()) {
            if (!began) {
                return true;  // a move or release of a finger that is not down: nothing to do
            }
            touches_.push_back({touchEvent->fingerId, touchEvent->position, {}, TouchPhase::Began});
            touchedThisFrame.insert(touchEvent->fingerId);
            return true;
        }
        // beginFrame set every finger to stationary, so a began phase can only come from this
        // frame.
        const bool newThisFrame = it->phase == TouchPhase::Began;
        const bool endedThisFrame =
            it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled;
        switch (touchEvent->phase) {
            // A second press of a finger that is already down is handled as a move.
            case TouchPhase::Began:
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (endedThisFrame) {
                    return false;  // lifted this frame: a new press or move waits for the next
                }
                if (touchEvent->position == it->position) {
                    return true;
                }
                if (newThisFrame) {
                    return false;  // the began phase keeps this frame to itself
                }
                // Several moves in a frame add up: from 10 to 14 to 20 gives a delta of 10, not 6.
                it->deltaPosition += touchEvent->position - it->position;
                it->position = touchEvent->position;
                it->phase = TouchPhase::Moved;
                return true;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (endedThisFrame) {
                    return true;  // already lifted
                }
                // A press, move and release queued together therefore take three frames, one for
                // each phase.
                if (newThisFrame || it->phase == TouchPhase::Moved) {
                    return false;  // seen as began or moved first, ends next frame
                }
                it->phase = touchEvent->phase;
                return true;
        }
        return true;
    }
    if (const auto* accel = std::get_if<AccelerationEvent>(&event)) {
        acceleration_ = accel->acceleration;
        return true;
    }
    if (const auto* axis = std::get_if<AxisEvent>(&event)) {
        if (axis->clear) {
            axisOverrides_.erase(axis->axis);
        } else {
            axisOverrides_[axis->axis] = axis->value;
        }
        return true;
    }
    return true;
}

bool Input::getKey(std::string_view key) const {
    return held_.count(lowerCase(key)) > 0;
}

bool Input::getKeyDown(std::string_view key) const {
    return down_.count(lowerCase(key)) > 0;
}

bool Input::getKeyUp(std::string_view key) const {
    return up_.count(lowerCase(key)) > 0;
}

float Input::getAxis(std::string_view axis) const {
    // An override wins over the keys until it is cleared, even with a value of 0.
    if (auto it = axisOverrides_.find(std::string(axis)); it != axisOverrides_.end()) {
        return it->second;
    }
    const auto keys = [this](std::string_view a, std::string_view b) {
        return getKey(a) || getKey(b) ? 1.0f : 0.0f;
    };
    if (axis == "Horizontal") {
        // Opposite keys cancel to 0, and two keys for the same direction still give 1.
        return keys("d", "right") - keys("a", "left");
    }
    if (axis == "Vertical") {
        return keys("w", "up") - keys("s", "down");
    }
    if (axis == "Mouse X" || axis == "Mouse Y") {
        const Touch* mouse = findTouch(0);
        if (mouse == nullptr) {
            return 0.0f;
        }
        // The movement of this frame only, so it is 0 on the frame of the press and while the
        // finger rests.
        return (axis == "Mouse X" ? mouse->deltaPosition.x : mouse->deltaPosition.y) *
               mouseAxisScale_;
    }
    return 0.0f;
}

const Touch& Input::getTouch(int index) const {
    return checkedIndex(touches_, index);
}

// The pointer refers into touches_, so it must not be kept past the next beginFrame or reset.
const Touch* Input::findTouch(int fingerId) const {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

bool Input::getMouseButton() const {
    const Touch* mouse = findTouch(0);
    // On the frame of the release this is already false while getMouseButtonUp is true.
    return mouse != nullptr && mouse->phase != TouchPhase::Ended &&
           mouse->phase != TouchPhase::Canceled;
}

bool Input::getMouseButtonDown() const {
    const Touch* mouse = findTouch(0);
    return mouse != nullptr && mouse->phase == TouchPhase::Began;
}

bool Input::getMouseButtonUp() const {
    const Touch* mouse = findTouch(0);
    return mouse != nullptr &&
           (mouse->phase == TouchPhase::Ended || mouse->phase == TouchPhase::Canceled);
}

}  // namespace engine
