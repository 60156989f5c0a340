#include "state/car/kelvo_damage_persistence.h"

#include "engine/core/registry.h"

void KelvoDamagePersistence::Register(engine::ComponentRegistry& registry) {
    registry.add<KelvoDamagePersistence>("KelvoDamagePersistence")
        .method("RepairCar", &KelvoDamagePersistence::RepairCar);
}
