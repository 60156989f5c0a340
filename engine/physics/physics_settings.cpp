/*
 * Turns each configured layer pair into a switched-off collision in the world, dropping a bad pair
 * without losing the rest.
 */
#include "engine/physics/physics_settings.h"

#include "engine/base/log.h"
#include "engine/physics/world.h"

namespace engine::physics {

void applyPhysicsSettings(const PhysicsSettings& settings, World& world, Log& log) {
    for (const LayerPair& pair : settings.layersThatDoNotCollide) {
        if (pair.a < 0 || pair.a > 31 || pair.b < 0 || pair.b > 31) {
            log.error("PhysicsSettings: layers are 0 to 31; the pair ({}, {}) is skipped", pair.a,
                      pair.b);
            continue;
        }
        // Pairs are only switched off here, never back on.
        world.setLayersCollide(pair.a, pair.b, false);
    }
}

}  // namespace engine::physics
