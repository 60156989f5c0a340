/*
 * Removes pickups whose preference key, built from the current player's name and their ids, holds
 * 1, so that name must be set before they wake.
 */
#include "driving/trigger_data.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "state/prefs/pref_keys.h"
#include "state/the_manager.h"

void DiamondProperties::Awake() {
    const std::string key = PrefKeys::DiamondCollected(TheManager::currentPlayerName, diamondID);
    if (engine().prefs().getInt(key) == 1) {
        engine().destroy(gameObject());
    }
}

void ItemProperties::Awake() {
    const std::string key =
        PrefKeys::ItemCollected(TheManager::currentPlayerName, itemType, itemID);
    if (engine().prefs().getInt(key) == 1) {
        engine().destroy(gameObject());
    }
}

void SpeedBooster::FixedUpdate() {
    if (engine::physics::Rigidbody* body = carRigidbody.get()) {
        // Runs each fixed step, pushing along the body's own z axis, whichever way it faces.
        body->body().addRelativeForce({0.0f, 0.0f, 50000.0f});
    }
}
