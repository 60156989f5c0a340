#include "state/car/car_components.h"

#include "engine/core/registry.h"
#include "engine/media/audio/audio_clip.h"
#include "state/car/car_collision.h"
#include "state/car/kelvo_ground_materials.h"
#include "state/car/kelvo_settings.h"
#include "state/car/menu_controller.h"

void RegisterCarComponents(engine::ComponentRegistry& registry) {
    RegisterKelvoSettings(registry);
    RegisterKelvoGroundMaterials(registry);
    registry.add<CarCollision>("CarCollision").field("grounded", &CarCollision::grounded);
    registry.add<MenuController>("MenuController")
        .field("gearTriangle", &MenuController::gearTriangle)
        .field("rimSparkleAudio", &MenuController::rimSparkleAudio);
}
