#pragma once

#include <memory>
#include <string>

namespace engine::physics {

// How the values of two touching colliders combine.
enum class MaterialCombine { Average, Minimum, Multiply, Maximum };

// Surface properties shared by any number of colliders. Ground logic tells surfaces apart by
// the identity of the shared material (the pointer), never by its values or name.
struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    MaterialCombine frictionCombine = MaterialCombine::Average;
    MaterialCombine bounceCombine = MaterialCombine::Average;
};

using PhysicMaterialRef = std::shared_ptr<PhysicMaterial>;

}  // namespace engine::physics
