/*
 * Turns a physics trigger entry by the player into a call, by registered name, on the current
 * MenuController, so the text in `operation` has to match a name registered for that controller.
 */
#include "driving/menu_operation_trigger.h"

#include "driving/menu_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/rigidbody.h"

namespace {

bool IsPlayer(const engine::physics::ColliderComponent& collider) {
    if (collider.gameObject().hasTag("Player")) {
        return true;
    }
    const engine::physics::Rigidbody* body = collider.attachedRigidbody();
    return body && body->gameObject().hasTag("Player");
}

}  // namespace

void MenuOperationTrigger::OnTriggerEnter(engine::physics::ColliderComponent& other) {
    MenuController* menu = MenuController::instance.get();
    if (!menu || operation.empty() || !IsPlayer(other)) {
        return;
    }
    engine::MethodArg arg;
    // The trigger's own object wins over `text`; with the flag off and an empty text the argument
    // stays default-constructed.
    if (withTriggerObject) {
        arg = engine::handleOf(gameObject());
    } else if (!text.empty()) {
        arg = text;
    }
    engine().registry().invoke(*menu, operation, arg);
}
