#pragma once

#include <vector>

#include "engine/core/asset.h"

namespace engine {
class Log;
}

namespace engine::physics {

class World;

// Two layers whose colliders pass through each other.
struct LayerPair {
    int a = 0;
    int b = 0;
};

// The project's physics settings, read from the resource "PhysicsSettings" when the content
// has one: the layer pairs that do not collide (every other pair does).
struct PhysicsSettings : Asset {
    std::vector<LayerPair> layersThatDoNotCollide;
};

// Switches the listed pairs off in world; pairs naming a layer outside 0..31 are logged and
// skipped.
void applyPhysicsSettings(const PhysicsSettings& settings, World& world, Log& log);

}  // namespace engine::physics
