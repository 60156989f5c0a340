/*
 * Times one 0.02 s step of the engine's own physics world with the car from the shared constants,
 * running straight or cornering. The OurCar constructor builds ground, chassis and wheels, then
 * settles the car for 50 steps; the loop steps once per iteration and calls reset before every
 * hundredth step. Steering and motor torque are set once and stay on the wheels.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "bench/vehicle_bench/bench_car.h"
#include "engine/base/math/scalar.h"
#include "engine/physics/world.h"

namespace vehicle_bench {
namespace {

using engine::Quaternion;
using engine::Vector3;
using namespace engine::physics;

// Members are destroyed in reverse order, so wheels, colliders and body go before the world that
// created them.
struct OurCar {
    World world;
    std::unique_ptr<Collider> ground;
    std::unique_ptr<Body> body;
    std::unique_ptr<Collider> chassis;
    std::array<std::unique_ptr<WheelCollider>, 4> wheels;

    explicit OurCar(float steerRadians) {
        // Sizes here are full extents: 2 high and centred at y = -1, the ground has its top at y =
        // 0.
        ground = world.createCollider(BoxShape{{0, -1, 0}, {2000, 2, 2000}});
        body = world.createBody(kMass);
        chassis = world.createCollider(BoxShape{{}, {2 * kHalfX, 2 * kHalfY, 2 * kHalfZ}});
        chassis->attach(body.get());
        const std::array<Vector3, 4> at = {
            Vector3{-kWheelX, kWheelY, kFrontZ}, Vector3{kWheelX, kWheelY, kFrontZ},
            Vector3{-kWheelX, kWheelY, kRearZ}, Vector3{kWheelX, kWheelY, kRearZ}};
        for (std::size_t i = 0; i < 4; ++i) {
            wheels[i] = world.createWheel(*body);
            WheelCollider& w = *wheels[i];
            w.setLocalPose(at[i], Quaternion::identity());
            w.setRadius(kWheelRadius);
            w.setSuspensionDistance(kSuspension);
            w.setSuspensionSpring({35000.0f, 3000.0f, 0.5f});
            // 1500 / 15 gives 100 kg per wheel.
            w.setMass(kMass / 15.0f);
            w.setWheelDampingRate(1.0f);
            if (i < 2) {
                // The wheel takes degrees: 0.3 rad is about 17.2.
                w.setSteerAngle(steerRadians * engine::math::kRadToDeg);
            } else {
                w.setMotorTorque(kRearMotorTorque);
            }
        }
        reset();
        for (int i = 0; i < 50; ++i) {
            world.step(kStep);  // settle on the springs
        }
    }

    // Only the body's pose and velocities are restored; the wheels keep their settings.
    void reset() {
        body->setPose({0, kStartHeight, 0}, Quaternion::identity());
        body->setVelocity({0, 0, kStartSpeed});
        body->setAngularVelocity({});
    }
};

void run(benchmark::State& state, float steer) {
    OurCar car(steer);
    int steps = 0;
    for (auto _ : state) {
        if (++steps == kStepsPerRun) {
            steps = 0;
            car.reset();
        }
        car.world.step(kStep);
    }
    benchmark::DoNotOptimize(car.body->position());
}

void OursStraight(benchmark::State& state) {
    run(state, 0.0f);
}
void OursCornering(benchmark::State& state) {
    run(state, kCorneringSteer);
}

BENCHMARK(OursStraight);
BENCHMARK(OursCornering);

}  // namespace
}  // namespace vehicle_bench
