/*
 * Finds or creates the single object that carries ManagerRoutineHost.
 */
#include "state/car/manager_routine_host.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

ManagerRoutineHost& ManagerRoutineHost::Get(engine::Engine& engine) {
    // The search comes first so that repeated calls share one host; only when none is found is an
    // object made and kept across loads.
    if (auto host = engine.findObjectOfType<ManagerRoutineHost>()) {
        return *host;
    }
    engine::GameObject& object = engine.createObject("TheManagerRoutines");
    engine.keepAcrossLoads(object);
    return object.AddComponent<ManagerRoutineHost>();
}

void ManagerRoutineHost::Register(engine::ComponentRegistry& registry) {
    registry.add<ManagerRoutineHost>("ManagerRoutineHost");
}
