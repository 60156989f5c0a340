#include "state/car/kelvo_damage_persistence.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

void KelvoDamagePersistence::RepairCar() {
    engine().log().info("Body of " + gameObject().name() + " repaired");
}

void KelvoDamagePersistence::Register(engine::ComponentRegistry& registry) {
    registry.add<KelvoDamagePersistence>("KelvoDamagePersistence")
        .method("RepairCar", &KelvoDamagePersistence::RepairCar);
}
