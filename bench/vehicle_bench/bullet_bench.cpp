/*
 * Times one 0.02 s Bullet world step for the shared benchmark car, once running straight and once
 * with the front wheels steered. Each benchmark builds a BulletCar, whose constructor sets up the
 * world, places the car and settles it, and then steps that world once per iteration. Steering and
 * engine force are set only in the constructor and hold for the whole run; reset touches just the
 * chassis motion and the suspension.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "bench/vehicle_bench/bench_car.h"

namespace vehicle_bench {
namespace {

// The same car on Bullet's own ray-cast vehicle with its usual tuning.
struct BulletCar {
    // The world keeps pointers to the four objects declared before it, so they must be built first
    // and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(1000, 1, 1000)};
    std::unique_ptr<btRigidBody> ground;
    btBoxShape chassisShape{btVector3(kHalfX, kHalfY, kHalfZ)};
    std::unique_ptr<btRigidBody> chassis;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    explicit BulletCar(float steer) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Zero mass makes the body static. The ground shape is 1 high in half extents, so a centre
        // at y = -1 puts its top at y = 0.
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, &groundShape);
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0, -1, 0));
        ground = std::make_unique<btRigidBody>(groundInfo);
        world.addRigidBody(ground.get());

        btVector3 inertia;
        chassisShape.calculateLocalInertia(kMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &chassisShape, inertia);
        chassis = std::make_unique<btRigidBody>(info);
        // Bullet would otherwise put a resting chassis to sleep and skip its work.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());

        tuning.m_suspensionStiffness = 20.0f;
        tuning.m_suspensionDamping = 2.3f;
        tuning.m_suspensionCompression = 4.4f;
        tuning.m_frictionSlip = 1.2f;
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        // Axis indices: x is right, y is up, z is forward.
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addVehicle(vehicle.get());
        const btVector3 down(0, -1, 0);
        const btVector3 axle(-1, 0, 0);
        const btVector3 at[4] = {{-kWheelX, kWheelY, kFrontZ},
                                 {kWheelX, kWheelY, kFrontZ},
                                 {-kWheelX, kWheelY, kRearZ},
                                 {kWheelX, kWheelY, kRearZ}};
        for (int i = 0; i < 4; ++i) {
            btWheelInfo& w =
                vehicle->addWheel(at[i], down, axle, kSuspension, kWheelRadius, tuning, i < 2);
            w.m_rollInfluence = 0.1f;
        }
        for (int i = 0; i < 2; ++i) {
            vehicle->setSteeringValue(steer, i);
            // Bullet takes a force, not a torque: 400 / 0.35 is about 1143 N on each of wheels 2
            // and 3, the rear pair.
            vehicle->applyEngineForce(kRearMotorTorque / kWheelRadius, i + 2);
        }
        reset();
        for (int i = 0; i < 50; ++i) {
            // A fixed step equal to the elapsed time, with at most one substep, makes each call
            // simulate exactly one step.
            world.stepSimulation(kStep, 1, kStep);
        }
    }

    ~BulletCar() {
        // The world holds raw pointers, and the members declared after it are destroyed before it,
        // so they have to be taken out first.
        world.removeVehicle(vehicle.get());
        world.removeRigidBody(chassis.get());
        world.removeRigidBody(ground.get());
    }

    void reset() {
        btTransform start;
        start.setIdentity();
        start.setOrigin(btVector3(0, kStartHeight, 0));
        chassis->setWorldTransform(start);
        chassis->setInterpolationWorldTransform(start);
        chassis->setLinearVelocity(btVector3(0, 0, kStartSpeed));
        chassis->setAngularVelocity(btVector3(0, 0, 0));
        vehicle->resetSuspension();
    }
};

void run(benchmark::State& state, float steer) {
    BulletCar car(steer);
    int steps = 0;
    for (auto _ : state) {
        // The count reaches 100 before the step is made, so the reset comes just ahead of every
        // hundredth step.
        if (++steps == kStepsPerRun) {
            steps = 0;
            car.reset();
        }
        car.world.stepSimulation(kStep, 1, kStep);
    }
    benchmark::DoNotOptimize(car.chassis->getWorldTransform().getOrigin());
}

void BulletStraight(benchmark::State& state) {
    run(state, 0.0f);
}
void BulletCornering(benchmark::State& state) {
    run(state, kCorneringSteer);
}

BENCHMARK(BulletStraight);
BENCHMARK(BulletCornering);

}  // namespace
}  // namespace vehicle_bench
