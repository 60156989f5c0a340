/*
 * Turns touch movement around a centre point into a wheel angle, then into the car's steering
 * input. The touch callbacks only record the hold state and position, and Update does the turning,
 * the spring back, the image rotation and the write to the car.
 */
#include "driving/controls/steering_wheel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "driving/controls/control_target.h"
#include "engine/base/device.h"
#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "state/car/kelvo_car_controller_v3.h"

void SteeringWheel::Start() {
    if (const std::optional<engine::Vector2> centre = engine::uiScreenCenter(gameObject())) {
        wheelCenter = *centre;
    } else {
        // Without a centre from the toolkit, the transform's position is converted to screen
        // pixels, the space touches are measured in.
        const engine::ScreenInfo& screen = engine().screen();
        const engine::Vector3 at = transform().position();
        wheelCenter = engine::toolkitWorldToScreen({at.x, at.y}, static_cast<float>(screen.width),
                                                   static_cast<float>(screen.height));
    }
    if (!wheelRect) {
        wheelRect = engine::handleOf(transform());
    }
}

engine::Vector2 SteeringWheel::LastTouch() const {
    return engine::mediaOf(engine()).toolkitInput().lastTouchPosition;
}

float SteeringWheel::TouchAngle() const {
    return engine::Vector2::angle({0.0f, 1.0f}, touchPos - wheelCenter);
}

void SteeringWheel::OnPress(bool pressed) {
    if (pressed) {
        isHold = true;
        touchPos = LastTouch();
        // The starting reference: turning is measured from where the finger lands, so a press
        // alone does not swing the wheel to it.
        wheelTempAngle = TouchAngle();
        return;
    }
    // A tap without a drag ends here too: otherwise the wheel would stay held at its angle and
    // the car would keep turning with no finger on the screen.
    isHold = false;
}

void SteeringWheel::OnDrag(engine::Vector2) {
    touchPos = LastTouch();
}

void SteeringWheel::OnDragEnd() {
    isHold = false;
}

void SteeringWheel::Update() {
    // While held but not Interactable neither branch runs, and the wheel keeps its angle.
    if (isHold && Interactable) {
        // Near the centre the angle jumps with every pixel: keep the last one outside.
        if ((touchPos - wheelCenter).magnitude() > centerDeadZoneRadius) {
            wheelNewAngle = TouchAngle();
            const float change = wheelNewAngle - wheelTempAngle;
            // The angle from up is unsigned, so the side gives the sign. Clockwise on the right,
            // 30 to 50 adds 20; clockwise on the left, 120 to 90 is a change of -30, negated to
            // add 30.
            wheelAngle += touchPos.x > wheelCenter.x ? change : -change;
        }
        wheelAngle = std::clamp(wheelAngle, -maxAngle, maxAngle);
        wheelTempAngle = wheelNewAngle;
    } else if (!isHold) {
        if (std::fabs(wheelAngle) <= wheelFreeSpeed) {
            // Within one step of zero it snaps, or it would swing back and forth across it: 25,
            // 15, 5, 0.
            wheelAngle = 0.0f;
        } else {
            wheelAngle -= wheelAngle > 0.0f ? wheelFreeSpeed : -wheelFreeSpeed;
        }
    }
    if (engine::Transform* image = wheelRect.get()) {
        const engine::Vector3 euler = image->localEulerAngles();
        image->setLocalEulerAngles({euler.x, euler.y, -wheelAngle});
    }
    if (Kelvo_CarControllerV3* car = ControlledCar()) {
        // For example, 123 of 500 is 24.6 hundredths, rounded to 0.25.
        car->steerInput = engine::math::roundHalfToEven(wheelAngle / maxAngle * 100.0f) / 100.0f;
    }
}
