/*
 * Overwrites the controlled car's steering with the scaled tilt on every update, and does nothing
 * without a car.
 */
#include "driving/controls/accelerometer_input_setter.h"

#include "driving/controls/control_target.h"
#include "engine/media/media.h"
#include "state/car/kelvo_car_controller_v3.h"

void AccelerometerInputSetter::Update() {
    if (Kelvo_CarControllerV3* car = ControlledCar()) {
        car->steerInput = engine::mediaOf(engine()).input().acceleration().x * sensitivity;
    }
}
