#pragma once

#include <optional>
#include <string_view>

#include "engine/base/log.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"

// A car body's motion state as the guard sees it.
struct CarMotion {
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity();
    engine::Vector3 velocity;
    engine::Vector3 angularVelocity;
};

// Keeps a car's state finite. It remembers the last motion in which position, rotation and
// velocities were all finite; when any of them turns NaN or infinite (a wild value slipped
// through, or the simulation blew up), it logs that once for the car and gives the motion to
// put the body back to: that last finite pose, at rest.
class CarStateGuard {
  public:
    std::optional<CarMotion> check(const CarMotion& now, engine::Log& log,
                                   std::string_view carName);

  private:
    CarMotion lastFinite_;
    bool reported_ = false;
};
