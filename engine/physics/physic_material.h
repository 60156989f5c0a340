#pragma once

#include <memory>

#include "engine/core/asset.h"

namespace engine::physics {

// How the values of two touching colliders combine; when their rules differ, the later one in
// this list wins.
enum class MaterialCombine { Average, Minimum, Multiply, Maximum };

// Surface properties shared by any number of colliders (an asset). Ground logic tells surfaces
// apart by the identity of the shared material (the pointer), never by its values or name.
struct PhysicMaterial : Asset {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    MaterialCombine frictionCombine = MaterialCombine::Average;
    MaterialCombine bounceCombine = MaterialCombine::Average;
};

using PhysicMaterialRef = std::shared_ptr<PhysicMaterial>;

}  // namespace engine::physics
