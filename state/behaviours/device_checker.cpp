/*
 * Picks a horizontal layout from the device model name at start. Start chooses target transforms
 * by index and passes them through ChangeXPosition to Move, which checks both ends and copies one
 * world coordinate. Other devices keep the positions they had.
 */
#include "state/behaviours/device_checker.h"

#include "engine/core/engine.h"

void DeviceChecker::Start() {
    instance = engine::handleOf(*this);
    engine::Engine& e = engine();
    phoneModel = e.device().deviceModel;
    // A list that is too short yields an empty handle, which Move reports instead of reading past
    // the end.
    const auto target = [this](std::size_t k) {
        return k < currentPosX.size() ? currentPosX[k] : engine::Handle<engine::Transform>();
    };
    if (phoneModel.find("iPhone") != std::string::npos) {
        // On an iPhone, element 0 takes the x of entry 2 and element 1 that of entry 3.
        ChangeXPosition(0, target(2));
        ChangeXPosition(1, target(3));
        e.log().info("This is an iPhone.");
    } else if (phoneModel.find("iPad") != std::string::npos) {
        ChangeXPosition(0, target(0));
        ChangeXPosition(1, target(1));
        e.log().info("This is an iPad.");
    } else {
        e.log().info("This is not an iPhone or iPad.");
    }
}

void DeviceChecker::ChangeXPosition(int element, const engine::Handle<engine::Transform>& target) {
    Move(element, target, 0);
}

void DeviceChecker::ChangeYPosition(int element, const engine::Handle<engine::Transform>& target) {
    Move(element, target, 1);
}

void DeviceChecker::Move(int element, const engine::Handle<engine::Transform>& target, int axis) {
    // A negative element wraps to a huge slot here, so the sign is tested before the slot is used.
    const auto slot = static_cast<std::size_t>(element);
    if (element < 0 || slot >= uiElement.size() || !uiElement[slot]) {
        engine().log().error("UI element reference is not set!");
        return;
    }
    if (!target) {
        engine().log().error("DeviceChecker on '" + gameObject().path() +
                             "' has no target position for element " + std::to_string(element));
        return;
    }
    engine::Transform& moved = *uiElement[slot];
    engine::Vector3 p = moved.position();
    const engine::Vector3 to = target->position();
    if (axis == 0) {
        p.x = to.x;
    } else {
        p.y = to.y;
    }
    moved.setPosition(p);
}
