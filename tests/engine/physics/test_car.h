#pragma once

#include <array>
#include <cmath>
#include <memory>

#include "engine/base/math/quaternion.h"
#include "engine/physics/world.h"

namespace engine::physics::testing {

constexpr float kStep = 0.02f;

// A flat static ground: a large box whose top face lies at y = 0, tilted by slopeDegrees
// about x (positive: the ground rises towards +z).
inline std::unique_ptr<Collider> makeGround(World& world, float slopeDegrees = 0.0f) {
    auto ground = world.createCollider(BoxShape{{0, -1, 0}, {400, 2, 400}});
    ground->setPose({}, Quaternion::euler(-slopeDegrees, 0, 0));
    return ground;
}

// A 1,500 kg box car (half extents 0.9, 0.5, 2.2) on four wheels of radius 0.35 and
// suspension 0.3 at x = +-0.8, z = 1.4 / -1.3. Wheel order: front left, front right, rear
// left, rear right.
struct TestCar {
    std::unique_ptr<Body> body;
    std::unique_ptr<Collider> box;
    std::array<std::unique_ptr<WheelCollider>, 4> wheels;

    WheelCollider& frontLeft() { return *wheels[0]; }
    WheelCollider& frontRight() { return *wheels[1]; }
    WheelCollider& rearLeft() { return *wheels[2]; }
    WheelCollider& rearRight() { return *wheels[3]; }

    void forEachWheel(auto&& fn) {
        for (auto& w : wheels) {
            fn(*w);
        }
    }
};

inline TestCar makeCar(World& world, const Vector3& position = {0, 0.8f, 0},
                       const Quaternion& rotation = Quaternion::identity()) {
    TestCar car;
    car.body = world.createBody(1500.0f);
    car.body->setAngularDrag(0.05f);
    car.box = world.createCollider(BoxShape{{}, {1.8f, 1.0f, 4.4f}});
    car.box->attach(car.body.get());
    car.body->setPose(position, rotation);
    const std::array<Vector3, 4> positions = {
        Vector3{-0.8f, -0.3f, 1.4f}, Vector3{0.8f, -0.3f, 1.4f}, Vector3{-0.8f, -0.3f, -1.3f},
        Vector3{0.8f, -0.3f, -1.3f}};
    for (std::size_t i = 0; i < 4; ++i) {
        car.wheels[i] = world.createWheel(*car.body);
        WheelCollider& w = *car.wheels[i];
        w.setLocalPose(positions[i], Quaternion::identity());
        w.setRadius(0.35f);
        w.setSuspensionDistance(0.3f);
        w.setSuspensionSpring({35000.0f, 3000.0f, 0.5f});
        w.setMass(100.0f);
        w.setWheelDampingRate(1.0f);
    }
    return car;
}

inline void run(World& world, float seconds, auto&& beforeStep) {
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
        beforeStep();
        world.step(kStep);
    }
}

inline void run(World& world, float seconds) {
    run(world, seconds, [] {});
}

}  // namespace engine::physics::testing
