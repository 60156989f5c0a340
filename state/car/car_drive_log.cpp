/*
 * Adds up game time and writes one line of car state whenever the interval has passed. The car
 * comes from the shared references, or from a scene search if none is set there.
 */
#include "state/car/car_drive_log.h"

#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

void CarDriveLog::Update() {
    elapsed_ += engine().time().frameTime();
    if (interval <= 0.0f || elapsed_ < interval) {
        return;
    }
    // Subtracting keeps the remainder: with an interval of 1, 1.02 seconds leaves 0.02, so the log
    // does not drift.
    elapsed_ -= interval;
    engine::Handle<Kelvo_CarControllerV3> car = TheManager::refs.kelvo_controller;
    if (!car) {
        car = engine().findObjectOfType<Kelvo_CarControllerV3>();
    }
    if (!car) {
        return;
    }
    // Gears count from 0 inside the controller, so gear 0 prints as 1; direction -1 prints R.
    const std::string gear =
        car->direction == -1 ? std::string("R") : std::to_string(car->currentGear + 1);
    char text[160];
    std::snprintf(text, sizeof text, "car %.1f km/h gear %s rpm %.0f drift mode %s drifting %s",
                  car->speed, gear.c_str(), car->engineRPM, TheManager::driftMode ? "on" : "off",
                  car->driftingNow ? "yes" : "no");
    engine().log().info(text);
}
