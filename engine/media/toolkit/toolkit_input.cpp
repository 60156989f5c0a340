/*
 * Turns touches into OnPress, OnDrag, OnDragEnd and OnClick messages for toolkit widgets. The
 * widget under a finger when it goes down is stored in that finger's record, and later messages go
 * to that object wherever the finger moves. A record lives from the Began phase until Ended or
 * Canceled, or until the input no longer lists the touch.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/media.h"
#include "engine/media/toolkit/widgets.h"

namespace engine {

UiWidgetCollider* ToolkitInput::hit(Engine& engine, const Vector2& world) const {
    UiWidgetCollider* top = nullptr;
    for (const auto& collider : engine.findObjectsOfType<UiWidgetCollider>()) {
        UiWidgetCollider* c = collider.get();
        if (c == nullptr || !c->isActiveAndEnabled() || !c->containsScreenPlanePoint(world) ||
            isFadedOut(c->gameObject())) {
            continue;
        }
        // The greatest hit depth wins; on equal depth the collider found later replaces the
        // earlier one.
        if (top == nullptr || c->hitDepth() >= top->hitDepth()) {
            top = c;
        }
    }
    return top;
}

// A negative id selects the first tracked finger, even when that finger pressed nothing and the
// result is null.
GameObject* ToolkitInput::pressed(int fingerId) const {
    for (const Finger& finger : fingers_) {
        if (fingerId < 0 || finger.id == fingerId) {
            return finger.pressed.get();
        }
    }
    return nullptr;
}

ToolkitInput::Finger* ToolkitInput::find(int fingerId) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == fingerId; });
    return it == fingers_.end() ? nullptr : &*it;
}

// A finger dropped this way gets no release message.
void ToolkitInput::process(Engine& engine, const Input& input) {
    // Fingers that vanished without an end (an input reset) are forgotten.
    std::erase_if(fingers_, [&](const Finger& f) { return input.findTouch(f.id) == nullptr; });
    for (const Touch& touch : input.touches()) {
        handle(engine, touch);
    }
}

// Receivers may change the finger list (a reset), so the finger is looked up again after
// every message instead of being held across one.
void ToolkitInput::handle(Engine& engine, const Touch& touch) {
    if (touch.phase == TouchPhase::Began) {
        // A Began for an id still in the list replaces the old record, so each id has one record
        // and travel starts again at zero.
        std::erase_if(fingers_, [&](const Finger& f) { return f.id == touch.fingerId; });
        // The record is added even if no widget is hit, so later phases find the finger and send
        // simply has no target.
        fingers_.push_back({touch.fingerId, {}, {}, 0.0f, false});
    } else if (find(touch.fingerId) == nullptr || touch.phase == TouchPhase::Stationary) {
        return;  // a finger that went down before tracking began, or one that did nothing
    }
    const float w = static_cast<float>(engine.screen().width);
    const float h = static_cast<float>(engine.screen().height);
    const Vector2 world = toolkitScreenToWorld(touch.position, w, h);
    // These fields are set before any message goes out, so receivers can read the current touch
    // from them.
    lastTouchPosition = touch.position;
    lastWorldTouchPosition = world;
    lastWorldHit = {world.x, world.y, 0.0f};

    const int id = touch.fingerId;
    // Without a finger record or a pressed object the message is dropped, so a receiver that
    // clears the list also stops the rest of the sequence.
    const auto send = [&](const char* message, const MethodArg& arg = {}) {
        const Finger* finger = find(id);
        if (GameObject* target = finger != nullptr ? finger->pressed.get() : nullptr) {
            target->SendMessage(message, arg, MessageOptions::DontRequireReceiver);
        }
    };
    switch (touch.phase) {
        case TouchPhase::Began: {
            if (UiWidgetCollider* collider = hit(engine, world)) {
                Finger& finger = *find(id);
                finger.collider = handleOf(*collider);
                finger.pressed = handleOf(collider->gameObject());
                lastWorldHit = collider->closestPoint(lastWorldHit);
            }
            send("OnPress", MethodArg{true});
            break;
        }
        case TouchPhase::Moved:
            if (Finger* finger = find(id)) {
                // This adds up path length, not distance from the start: 5 units right and 5 back
                // count as 10.
                finger->travelled += touch.deltaPosition.magnitude();
                finger->dragged = true;
            }
            send("OnDrag", MethodArg{touch.deltaPosition});
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            const Finger* found = find(id);
            if (found == nullptr) {
                break;
            }
            // A copy, because the OnPress receiver may change the list and leave a pointer into it
            // dangling.
            const Finger finger = *found;
            send("OnPress", MethodArg{false});
            if (finger.dragged) {
                send("OnDragEnd");
            }
            UiWidgetCollider* collider = finger.collider.get();
            // A click needs a real end, travel below the threshold and the same collider still on
            // top. The hit test runs after the release messages, so a receiver that hides or
            // covers the widget prevents the click. A finger that moved slightly can get both
            // OnDragEnd and OnClick.
            if (touch.phase == TouchPhase::Ended && collider != nullptr &&
                finger.travelled < clickThreshold && hit(engine, world) == collider) {
                send("OnClick");
            }
            // Removal comes last, because send needs the record to find its target for OnClick.
            std::erase_if(fingers_, [&](const Finger& f) { return f.id == id; });
            break;
        }
    }
}

}  // namespace engine
