/*
 * Tracks whether the car is on the ground or in the air and shares that with the camera and the
 * driving scene. FixedUpdate counts grounded wheels and switches state, while OnCollisionEnter
 * marks hits made in the air. Landing needs all four wheels and take-off needs none, so counts in
 * between keep the current state.
 */
#include "state/car/car_collision.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/the_manager.h"

namespace {

// How many of the car's four wheels touch the ground; a missing wheel touches nothing.
int WheelsOnGround(Kelvo_CarControllerV3& car) {
    int count = 0;
    for (const engine::Handle<Kelvo_WheelCollider>* wheel :
         {&car.FrontLeftWheelCollider, &car.FrontRightWheelCollider, &car.RearLeftWheelCollider,
          &car.RearRightWheelCollider}) {
        Kelvo_WheelCollider* w = wheel->get();
        engine::physics::WheelCollider* collider = w ? w->wheelCollider() : nullptr;
        if (collider && collider->isGrounded()) {
            ++count;
        }
    }
    return count;
}

void SetCameraGrounded(bool grounded) {
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        camera->carGrounded = grounded;
    }
}

}  // namespace

void CarCollision::OnEnable() {
    // The controller is looked up at the first enable only, so later enables keep the handle
    // already held.
    if (firstEnableDone_) {
        return;
    }
    firstEnableDone_ = true;
    // The car's own controller: the car assembly publishes it only after the car has woken.
    kelvoController = gameObject().component<Kelvo_CarControllerV3>();
    if (!kelvoController) {
        kelvoController = TheManager::refs.kelvo_controller;
    }
}

void CarCollision::FixedUpdate() {
    Kelvo_CarControllerV3* car = kelvoController.get();
    if (!car) {
        return;
    }
    const int onGround = WheelsOnGround(*car);
    DrivingSceneLink* menu = menuController.get();
    // Wheel counts of 4, 2, 0, 3, 4 read as grounded, grounded, airborne, airborne, landed. As
    // grounded starts true, firstTimeGrounded is set only after the car has once left the ground.
    if (!grounded) {
        if (onGround == 4) {
            touched = false;
            grounded = true;
            firstTimeGrounded = true;
            if (menu) {
                menu->resetingCar = false;
                menu->restartingCar = false;
            }
            SetCameraGrounded(true);
        }
        if (!grounded) {
            return;
        }
    }
    // Runs once per jump, because the next step returns early while airborne. It stores the
    // take-off point and stops the body's spin at that moment.
    if (onGround == 0) {
        if (menu) {
            menu->jumpedPoint = gameObject().transform().position();
        }
        grounded = false;
        SetCameraGrounded(false);
        if (engine::physics::Rigidbody* body = car->rigid.get()) {
            body->body().setAngularVelocity({});
        }
    }
}

void CarCollision::OnCollisionEnter(const engine::physics::CollisionData& collision) {
    if (TheManager::menu || grounded) {
        return;
    }
    // Knocking over a destructible prop in mid-air does not count as a touch; a collision without
    // an object does.
    if (collision.gameObject && collision.gameObject->hasTag("destructibleProp")) {
        return;
    }
    touched = true;
}
