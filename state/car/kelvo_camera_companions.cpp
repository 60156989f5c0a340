/*
 * Drives the extra views around the chase camera: a hood mount that settles its own body, a
 * roadside spot the car drives past, and a view that swings round to the car's front. The two
 * tracking views run in LateUpdate and first spend frames finding the Kelvo_Camera and taking over
 * its playerCar. The roadside view then writes the field of view it wants back to that camera,
 * while the front view moves only its own transform. Registration at the end makes the types
 * reachable by name.
 */
#include "state/car/kelvo_camera_companions.h"

#include <algorithm>

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"

namespace {

// What the line and ray casts of the roadside camera may stop at: solid colliders that are
// not part of the car (told by its body, as its colliders sit on different layers).
engine::physics::QueryFilter WorldOnly(const engine::Transform& car) {
    // The body is looked up on the topmost object, so any transform within the car can be passed.
    // Without a body there, triggers are still skipped but no body is ignored.
    engine::physics::QueryFilter filter;
    filter.includeTriggers = false;
    engine::Transform* root = &const_cast<engine::Transform&>(car).root();
    if (auto body = root->gameObject().component<engine::physics::Rigidbody>()) {
        filter.ignoreBody = &body->body();
    }
    return filter;
}

// Null when the engine has no physics system; the roadside camera then treats its line as
// unobstructed.
engine::physics::World* WorldOf(engine::Engine& engine) {
    const auto physics = engine::physics::PhysicsSystem::of(engine);
    return physics ? &physics->world() : nullptr;
}

}  // namespace

void Kelvo_HoodCamera::Start() {
    FixShake();
}

void Kelvo_HoodCamera::FixShake() {
    // Started by name, so this string has to match the one given to routine() in
    // RegisterKelvoCameraCompanions.
    StartRoutine("FixShakeDelayed");
}

engine::Routine Kelvo_HoodCamera::FixShakeDelayed() {
    // A body that is added late gets one extra frame to appear; if there is still none after the
    // next physics step, the routine ends without changing anything.
    if (!gameObject().component<engine::physics::Rigidbody>()) {
        co_await engine::NextFrame{};
    }
    co_await engine::AfterPhysicsStep{};
    auto body = gameObject().component<engine::physics::Rigidbody>();
    if (!body) {
        co_return;
    }
    body->interpolate = false;
    body->body().setInterpolate(false);
    co_await engine::AfterPhysicsStep{};
    // The wait hands control back to the engine, so the body is tested again before it is used.
    if (body) {
        body->interpolate = true;
        body->body().setInterpolate(true);
    }
}

float Kelvo_FixedCamera::CarSpeed() const {
    // The rig follows the car's body child; the controller sits on the car's root above it.
    for (engine::Transform* t = currentCar.get(); t; t = t->parent()) {
        if (auto controller = t->gameObject().component<Kelvo_CarControllerV3>()) {
            return controller->speed;
        }
    }
    // With no controller found, the roadside view aims at the car itself, with no lead.
    return 0.0f;
}

void Kelvo_FixedCamera::LateUpdate() {
    if (!canTrackNow) {
        return;
    }
    if (!kelvoCamera) {
        kelvoCamera = engine().findObjectOfType<Kelvo_Camera>();
        return;
    }
    if (!currentCar) {
        currentCar = kelvoCamera->playerCar;
        return;
    }
    engine::Engine& e = engine();
    const float dt = e.time().frameTime();
    engine::Transform& car = *currentCar;
    engine::Transform& self = transform();

    timer += dt;
    if (timer >= updateInSeconds) {
        timer = 0.0f;
        // A blocked line of sight is tested before the distance. Here distance still holds the
        // previous frame's value, because it is measured further down, after any move.
        engine::physics::RaycastHit hit;
        engine::physics::World* world = WorldOf(e);
        if (world && world->linecast(car.position(), self.position(), hit, WorldOnly(car))) {
            ChangePosition();
        } else if (distance >= maxDistance) {
            ChangePosition();
        }
    }

    const float speed = CarSpeed();
    // The aim leads the car by a twentieth of its speed: at 100 the point lies 5 units ahead. In a
    // 0.02 s frame the lerp below closes 10% of the gap, which softens sudden turns.
    targetPosition = car.position() + car.forward() * (speed * 0.05f);
    smoothedPosition = engine::Vector3::lerp(smoothedPosition, targetPosition, dt * 5.0f);

    distance = (self.position() - car.position()).magnitude();
    // The view narrows with distance. With the default limits, 20 units away gives a factor of 20
    // * 1.5 / 50 = 0.6, so 60 narrows to 36 degrees; within 5 units the start value is 70 instead.
    const float base = distance <= maxDistance / 10.0f ? 70.0f : maximumFOV;
    kelvoCamera->targetFieldOfView =
        engine::math::lerp(base, minimumFOV, distance * 1.5f / maxDistance);

    self.lookAt(smoothedPosition);
    self.translate(-car.forward() * speed / 50.0f * dt);
}

void Kelvo_FixedCamera::ChangePosition() {
    engine::Transform* carTransform = currentCar.get();
    if (!carTransform) {
        return;
    }
    engine::Engine& e = engine();
    const engine::Transform& car = *carTransform;
    // One random angle sets both the sideways spread and the height: 12 turns the ray 12 degrees
    // and is clamped to a height of 5, while -10 falls to the lower limit.
    const float a = e.random().range(-15.0f, 15.0f);
    const engine::Vector3 d = engine::Quaternion::angleAxis(a, car.up()) * car.forward();
    engine::Transform& self = transform();
    engine::physics::RaycastHit hit;
    engine::physics::World* world = WorldOf(e);
    if (world && world->raycast(car.position(), d, maxDistance, hit, WorldOnly(car))) {
        self.setPosition(hit.point);
        self.lookAt(car.position() + engine::Vector3{0.0f, std::clamp(a, 0.5f, 5.0f), 0.0f});
        // Having turned towards the car, the camera moves 5 units along its view, which brings it
        // off the surface that the ray hit.
        self.translate(engine::Vector3::forward() * 5.0f);
    } else {
        self.setPosition(car.position() + engine::Vector3{0.0f, std::clamp(a, 0.0f, 5.0f), 0.0f});
        // Stopping at 90% of maxDistance, 45 of 50 units, keeps the new spot inside the limit, so
        // the next distance test does not move it at once.
        self.translate(d * (maxDistance * 0.9f), engine::Space::World);
    }
}

void Kelvo_CinematicCamera::Start() {
    // A pivot that is already assigned is kept, so no second one is created.
    if (pivot) {
        return;
    }
    engine::GameObject& made = engine().createObject("Pivot");
    made.transform().setParent(&transform(), false);
    made.transform().setLocalPosition({});
    made.transform().setLocalRotation(engine::Quaternion::identity());
    pivot = engine::handleOf(made);
}

void Kelvo_CinematicCamera::LateUpdate() {
    if (!kelvoCamera) {
        kelvoCamera = engine().findObjectOfType<Kelvo_Camera>();
        return;
    }
    if (!currentCar) {
        currentCar = kelvoCamera->playerCar;
        return;
    }
    const float dt = engine().time().frameTime();
    engine::Transform& self = transform();
    const engine::Vector3 own = self.eulerAngles();
    const engine::Quaternion facing =
        engine::Quaternion::euler(own.x, currentCar->eulerAngles().y + 180.0f, own.z);
    self.setRotation(engine::Quaternion::slerp(self.rotation(), facing, dt * 3.0f));
    // Placed after the turn, from the new forward direction, so the car stays 10 units ahead on
    // the view axis while the rotation is still catching up.
    self.setPosition(currentCar->position() - self.forward() * 10.0f);
}

void RegisterKelvoCameraCompanions(engine::ComponentRegistry& registry) {
    registry.add<Kelvo_HoodCamera>("Kelvo_HoodCamera")
        .method("FixShake", &Kelvo_HoodCamera::FixShake)
        .routine("FixShakeDelayed", &Kelvo_HoodCamera::FixShakeDelayed);
    registry.add<Kelvo_WheelCamera>("Kelvo_WheelCamera");
    using F = Kelvo_FixedCamera;
    registry.add<F>("Kelvo_FixedCamera")
        .field("currentCar", &F::currentCar)
        .field("kelvoCamera", &F::kelvoCamera)
        .field("targetPosition", &F::targetPosition)
        .field("smoothedPosition", &F::smoothedPosition)
        .field("maxDistance", &F::maxDistance)
        .field("distance", &F::distance)
        .field("minimumFOV", &F::minimumFOV)
        .field("maximumFOV", &F::maximumFOV)
        .field("canTrackNow", &F::canTrackNow)
        .field("timer", &F::timer)
        .field("updateInSeconds", &F::updateInSeconds)
        .method("ChangePosition", &F::ChangePosition);
    using C = Kelvo_CinematicCamera;
    registry.add<C>("Kelvo_CinematicCamera")
        .field("currentCar", &C::currentCar)
        .field("kelvoCamera", &C::kelvoCamera)
        .field("pivot", &C::pivot)
        .field("targetPosition", &C::targetPosition)
        .field("targetFOV", &C::targetFOV);
}
