/*
 * Checks a car's motion for NaN and infinity, and answers with a resting pose when it finds one.
 */
#include "state/car/car_state_guard.h"

#include <cmath>
#include <string>

namespace {

bool finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

std::optional<CarMotion> CarStateGuard::check(const CarMotion& now, engine::Log& log,
                                              std::string_view carName) {
    if (finite(now.position) && finite(now.rotation) && finite(now.velocity) &&
        finite(now.angularVelocity)) {
        // Stored only when all four parts pass, so position and rotation come from the same step.
        lastFinite_ = now;
        return std::nullopt;
    }
    // The flag is not cleared again, but later failures still return a reset.
    if (!reported_) {
        reported_ = true;
        log.error("Car '" + std::string(carName) +
                  "' went non-finite; it is put back at its last finite pose");
    }
    CarMotion reset;
    reset.position = lastFinite_.position;
    reset.rotation = lastFinite_.rotation;
    return reset;
}
