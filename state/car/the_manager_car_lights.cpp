#include "engine/core/game_object.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

// The brake-light material comes with the car's shared materials; until the car carries them
// the emission has nothing to light.
void TheManager::SetBrakeMaterial(float) {}

void TheManager::SetActiveLensFlares(bool active) {
    const Kelvo_CarControllerV3* car = refs.kelvo_controller.get();
    engine::GameObject* brake = refs.brakeLensFlares.get();
    engine::GameObject* reverse = refs.reverseLensFlares.get();
    if (!car) {
        return;
    }
    if (car->direction == 1 && brake) {
        brake->SetActive(active);
    }
    if (reverse) {
        reverse->SetActive(false);
    }
    if (car->direction == -1) {
        if (reverse) {
            reverse->SetActive(active);
        }
        if (brake) {
            brake->SetActive(false);
        }
    }
}
