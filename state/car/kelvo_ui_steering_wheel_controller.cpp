/*
 * Turns dragging on a wheel image into a steering value from -1 to 1 for the player car. Pointer
 * listeners record whether the wheel is held and where the pointer is. Drive() adds the change in
 * the pointer's angle around the centre to the wheel angle, or winds that angle back to zero after
 * release. Update() sets the listeners up once wheel steering is on, calls Drive(), then scales
 * the angle and writes it to the car.
 */
#include "state/car/kelvo_ui_steering_wheel_controller.h"

#include <cmath>

#include "engine/base/math/quaternion.h"
#include "engine/base/math/scalar.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/canvas/canvas.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/the_manager.h"

void Kelvo_UISteeringWheelController::Awake() {
    KelvoSettingsInstance = Kelvo_Settings::Instance();
    steeringWheelTexture = gameObject().component<engine::Image>();
}

// Dereferences the image without a test, so Update() calls this only when the image exists and the
// rect has not been found yet.
void Kelvo_UISteeringWheelController::Initialise() {
    engine::Image& image = *steeringWheelTexture;
    engine::GameObject& wheel = image.gameObject();
    steeringWheelGameObject = engine::handleOf(wheel);
    steeringWheelRect = wheel.component<engine::RectTransform>();
    steeringWheelCanvasGroup = wheel.componentInParent<engine::CanvasGroup>(true);
    if (steeringWheelRect) {
        steeringWheelCenter = steeringWheelRect->screenPosition();
    }
    eventTrigger = wheel.component<engine::PointerEvents>();
    if (!eventTrigger) {
        eventTrigger = engine::handleOf(wheel.AddComponent<engine::PointerEvents>());
    }
    using Kind = engine::PointerEventKind;
    eventTrigger->addListener(Kind::Down, [this](const engine::PointerEventData& data) {
        steeringWheelPressed = true;
        steeringWheelTouchPos = data.position;
        // Stores the angle at the touch point as the starting reference, so the first Drive()
        // measures movement from there and the wheel does not jump towards the finger.
        steeringWheelTempAngle = engine::Vector2::angle(engine::Vector2(0.0f, 1.0f),
                                                        data.position - steeringWheelCenter);
    });
    eventTrigger->addListener(Kind::Drag, [this](const engine::PointerEventData& data) {
        steeringWheelTouchPos = data.position;
    });
    eventTrigger->addListener(
        Kind::EndDrag, [this](const engine::PointerEventData&) { steeringWheelPressed = false; });
    // A tap raises no end of drag: without this the wheel would stay held at its angle.
    eventTrigger->addListener(
        Kind::Up, [this](const engine::PointerEventData&) { steeringWheelPressed = false; });
}

void Kelvo_UISteeringWheelController::Drive() {
    engine::GameObject* wheel = steeringWheelGameObject.get();
    if (!steeringWheelCanvasGroup || !steeringWheelRect) {
        if (wheel) {
            wheel->SetActive(false);
        }
        return;
    }
    if (wheel && !wheel->activeSelf()) {
        wheel->SetActive(true);
    }
    const engine::Vector2 offset = steeringWheelTouchPos - steeringWheelCenter;
    if (steeringWheelPressed) {
        steeringWheelNewAngle = engine::Vector2::angle(engine::Vector2(0.0f, 1.0f), offset);
        // Near the centre a tiny movement swings the angle widely, so turns there are ignored. The
        // reference angle is still updated below, so leaving the zone causes no jump.
        if (offset.magnitude() > steeringWheelCenterDeadZoneRadius) {
            const float turn = steeringWheelNewAngle - steeringWheelTempAngle;
            // The angle is measured from straight up without a sign, so the side decides the
            // direction. Going from 80 to 90 degrees on the right adds 10 to the wheel angle; the
            // same change on the left subtracts 10.
            steeringWheelAngle += steeringWheelTouchPos.x > steeringWheelCenter.x ? turn : -turn;
        }
        steeringWheelAngle = engine::math::clamp(
            steeringWheelAngle, -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
        steeringWheelTempAngle = steeringWheelNewAngle;
    } else if (!engine::math::approximately(steeringWheelAngle, 0.0f)) {
        // The step is taken only while it cannot pass zero. With a speed of 5, an angle of 12 goes
        // to 7, then 2, then exactly 0; without the test it would swing back and forth around
        // zero.
        if (std::fabs(steeringWheelAngle) > steeringWheelResetPosSpeed) {
            steeringWheelAngle += steeringWheelAngle > 0.0f ? -steeringWheelResetPosSpeed
                                                            : steeringWheelResetPosSpeed;
        } else {
            steeringWheelAngle = 0.0f;
            return;
        }
    }
    steeringWheelRect->transform().setLocalRotation(
        engine::Quaternion::euler(0.0f, 0.0f, -steeringWheelAngle));
}

void Kelvo_UISteeringWheelController::Update() {
    // With wheel steering off, the car's steerInput is not touched here, which leaves it to other
    // input.
    if (!KelvoSettingsInstance || !KelvoSettingsInstance->useSteeringWheelForSteering) {
        return;
    }
    if (!steeringWheelRect && steeringWheelTexture) {
        Initialise();
    }
    Drive();
    // Rounds to hundredths: 33 degrees out of a maximum of 90 gives 36.67, then 37, then 0.37.
    // Drive() clamps a held wheel to the maximum, which keeps the result within -1 to 1; the
    // maximum must not be zero.
    input = engine::math::roundHalfToEven(steeringWheelAngle / steeringWheelMaximumsteerAngle *
                                          100.0f) /
            100.0f;
    if (Kelvo_CarControllerV3* car = TheManager::refs.kelvo_controller.get()) {
        car->steerInput = input;
    }
}

void Kelvo_UISteeringWheelController::OnDisable() {
    // Drops the hold in case the release does not arrive while disabled. The angle itself is kept,
    // so the wheel winds back from it once updates resume.
    steeringWheelPressed = false;
    input = 0.0f;
}

void Kelvo_UISteeringWheelController::Register(engine::ComponentRegistry& registry) {
    using W = Kelvo_UISteeringWheelController;
    registry.add<W>("Kelvo_UISteeringWheelController")
        .field("input", &W::input)
        .field("steeringWheelAngle", &W::steeringWheelAngle)
        .field("steeringWheelMaximumsteerAngle", &W::steeringWheelMaximumsteerAngle)
        .field("steeringWheelResetPosSpeed", &W::steeringWheelResetPosSpeed)
        .field("steeringWheelCenterDeadZoneRadius", &W::steeringWheelCenterDeadZoneRadius)
        .field("steeringWheelPressed", &W::steeringWheelPressed);
}
