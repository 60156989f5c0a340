/*
 * Turns a showroom arrow press into a direction on the garage manager, then has the manager update
 * the shown car. The direction is shared state on the manager, so it must be set before that call.
 */
#include "garage/garage_buttons.h"

#include "engine/core/registry.h"
#include "garage/main_garage_manager.h"

void CarShopArrowsButton::On_Click() {
    MainGarageManager& garage = *mg;
    if (right) {
        garage.currentDirection = 1;
    }
    // With neither flag set, the direction of an earlier press stays in force and is used again.
    if (left) {
        garage.currentDirection = -1;
    }
    garage.UpdateShowingCar();
}

void RegisterGarageButtons(engine::ComponentRegistry& reg) {
    reg.add<CarShopArrowsButton>("CarShopArrowsButton")
        .field("mg", &CarShopArrowsButton::mg)
        .field("right", &CarShopArrowsButton::right)
        .field("left", &CarShopArrowsButton::left)
        .method("On_Click", &CarShopArrowsButton::On_Click);
    using K = GarageObjectKeeper;
    reg.add<K>("GarageObjectKeeper")
        .field("carPositionsGarage", &K::carPositionsGarage)
        .field("carPositionsGarage2", &K::carPositionsGarage2)
        .field("garageOne", &K::garageOne)
        .field("garageTwo", &K::garageTwo)
        .field("garageCameraCenter", &K::garageCameraCenter);
}
