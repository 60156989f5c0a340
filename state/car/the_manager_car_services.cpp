/*
 * Small actions on the current car: repairing it, refilling its NOS, switching its sounds and
 * reading its view distance. They reach the car through refs, which must be filled first.
 * RepairCarBody flags the controller at once and leaves the body repair to a routine, while
 * RepairManager repairs immediately.
 */
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/media/audio/audio_source.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_damage_persistence.h"
#include "state/car/manager_routine_host.h"
#include "state/car/stock_car_properties.h"
#include "state/the_manager.h"

namespace {

// Seconds of real time between the repair flag and the body repair.
constexpr float kRepairDelay = 0.25f;

// Takes the handle by value so that the suspended routine holds its own copy and does not depend
// on the caller's.
engine::Routine RepairAfterDelay(engine::Handle<engine::GameObject> car) {
    co_await engine::WaitForRealSeconds{kRepairDelay};
    car->component<KelvoDamagePersistence>()->RepairCar();
}

}  // namespace

void TheManager::RepairCarBody() {
    refs.kelvo_controller->repairNow = true;
    ManagerRoutineHost::Get(engine::Engine::current())
        .StartRoutine(RepairAfterDelay(refs.carObject));
}

void TheManager::RepairManager() {
    refs.carObject->component<KelvoDamagePersistence>()->RepairCar();
}

void TheManager::RefillNOSTank() {
    refs.kelvo_controller->NoS = maxNosTank;
}

void TheManager::EnableCarSounds(bool enabled) {
    for (const auto& source : refs.carObject->componentsInChildren<engine::AudioSource>()) {
        source->setEnabled(enabled);
    }
}

float TheManager::stockCarViewDistance() {
    return refs.carObject->component<StockCarProperties>()->stockCarViewDistance;
}
