#pragma once

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Transform;
}

// Rides above the car and points at a target.
class NavArrow : public engine::Component {
  public:
    engine::Handle<engine::Transform> target;
    engine::Handle<engine::Transform> carTransform;
    engine::Vector3 above{0.0f, 2.0f, 0.0f};

    void LateUpdate() override;
};
