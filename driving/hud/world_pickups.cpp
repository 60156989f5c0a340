/*
 * Turns the player car's entry into a trigger into a nitro charge, a cash payment or a speed
 * report. Nitro goes straight to the UI_Handler found in the scene, while cash and speed travel as
 * static events that the display subscribes to, so these two need no reference to it.
 */
#include "driving/hud/world_pickups.h"

#include <string>

#include "driving/hud/ui_handler.h"
#include "engine/base/format.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"
#include "engine/physics/collider_components.h"
#include "state/car/kelvo_car_controller_v3.h"

namespace {

constexpr const char* kPlayerTag = "Player";

}  // namespace

bool IsPlayerCollider(const engine::physics::ColliderComponent& collider) {
    return collider.gameObject().tag() == kPlayerTag;
}

void NitroPickUp::OnTriggerEnter(engine::physics::ColliderComponent& other) {
    if (hasBeenPickedUp || !IsPlayerCollider(other)) {
        return;
    }
    // Set before the award, so a second player collider entering the same trigger returns at the
    // test above.
    hasBeenPickedUp = true;
    for (int i = 0; i < gameObject().childCount(); ++i) {
        gameObject().childAt(i).SetActive(false);
    }
    if (auto collider = gameObject().component<engine::physics::ColliderComponent>()) {
        collider->setEnabled(false);
    }
    if (UI_Handler* ui = engine().findObjectOfType<UI_Handler>().get()) {
        // The charge is saved before NosPressed, which then has one to fire even from a count of
        // 0.
        ui->SetNosCount(ui->NosCount() + 1);
        ui->NosPressed();
    }
    gameObject().SetActive(false);
}

void CashPickUp::OnTriggerEnter(engine::physics::ColliderComponent& other) {
    // A second player collider in the same step finds the pickup already gone.
    if (!gameObject().activeInHierarchy() || !IsPlayerCollider(other)) {
        return;
    }
    gameObject().SetActive(false);
    UI_Handler::OnCashPickUpENV.raise();
}

void SpeedCameraDetector::OnEnable() {
    if (engine::Text* label = Text.get()) {
        label->text = engine::formatFloat(RequiredSpeed) + "KPH";
    }
}

void SpeedCameraDetector::OnTriggerEnter(engine::physics::ColliderComponent& other) {
    if (!IsPlayerCollider(other)) {
        return;
    }
    auto car = other.gameObject().componentInParent<Kelvo_CarControllerV3>(true);
    // The limit itself passes: with 80 required, 80 is ignored and 81 is reported.
    if (!car || !(car->speed > RequiredSpeed)) {
        return;
    }
    OnSpeedDetected.raise(car->speed);
    engine().log().info("Car found: " + car->gameObject().name() + " " +
                        engine::formatFloat(car->speed));
}
