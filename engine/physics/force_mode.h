#pragma once

namespace engine::physics {

// How a force or torque given to a body is interpreted.
enum class ForceMode {
    Force,           // N (N*m for torque), integrated over the next step, through mass/inertia
    Acceleration,    // m/s^2 (rad/s^2), integrated over the next step, mass ignored
    Impulse,         // N*s (N*m*s), applied at once, through mass/inertia
    VelocityChange,  // m/s (rad/s), applied at once, mass ignored
};

// Axes a body may not move along or turn about (world axes).
struct AxisLocks {
    bool positionX = false;
    bool positionY = false;
    bool positionZ = false;
    bool rotationX = false;
    bool rotationY = false;
    bool rotationZ = false;

    constexpr bool operator==(const AxisLocks&) const = default;
};

}  // namespace engine::physics
