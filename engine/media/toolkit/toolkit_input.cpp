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
        if (c == nullptr || !c->isActiveAndEnabled() || !c->containsScreenPlanePoint(world)) {
            continue;
        }
        if (top == nullptr || c->hitDepth() >= top->hitDepth()) {
            top = c;
        }
    }
    return top;
}

void ToolkitInput::reset() {
    pressed_ = {};
    pressedCollider_ = {};
    finger_ = -1;
    travelled_ = 0.0f;
    dragged_ = false;
}

void ToolkitInput::process(Engine& engine, const Input& input) {
    const Touch* touch = finger_ >= 0 ? input.findTouch(finger_) : nullptr;
    if (touch == nullptr) {
        if (finger_ >= 0) {
            reset();  // the finger vanished without an end
        }
        if (input.touchCount() == 0) {
            return;
        }
        touch = &input.getTouch(0);
        if (touch->phase != TouchPhase::Began) {
            return;
        }
    }
    const float w = static_cast<float>(engine.screen().width);
    const float h = static_cast<float>(engine.screen().height);
    const Vector2 world = toolkitScreenToWorld(touch->position, w, h);
    lastTouchPosition = touch->position;
    lastWorldTouchPosition = world;
    lastWorldHit = {world.x, world.y, 0.0f};

    const auto send = [&](const char* message, const MethodArg& arg = {}) {
        if (GameObject* target = pressed_.get()) {
            target->SendMessage(message, arg, MessageOptions::DontRequireReceiver);
        }
    };
    switch (touch->phase) {
        case TouchPhase::Began: {
            reset();
            finger_ = touch->fingerId;
            if (UiWidgetCollider* collider = hit(engine, world)) {
                pressedCollider_ = handleOf(*collider);
                pressed_ = handleOf(collider->gameObject());
                lastWorldHit = collider->closestPoint(lastWorldHit);
            }
            send("OnPress", MethodArg{true});
            break;
        }
        case TouchPhase::Moved:
            travelled_ += touch->deltaPosition.magnitude();
            dragged_ = true;
            send("OnDrag", MethodArg{touch->deltaPosition});
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            send("OnPress", MethodArg{false});
            if (dragged_) {
                send("OnDragEnd");
            }
            UiWidgetCollider* collider = pressedCollider_.get();
            if (touch->phase == TouchPhase::Ended && collider != nullptr &&
                travelled_ < clickThreshold && hit(engine, world) == collider) {
                send("OnClick");
            }
            reset();
            break;
        }
    }
}

}  // namespace engine
