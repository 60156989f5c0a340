#include "state/car/car_components.h"

#include "engine/core/registry.h"
#include "engine/media/audio/audio_clip.h"
#include "state/car/car_collision.h"
#include "state/car/car_drive_log.h"
#include "state/car/car_lens_flares.h"
#include "state/car/car_part_holders.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_registration.h"
#include "state/car/kelvo_damage_persistence.h"
#include "state/car/kelvo_ground_materials.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_skidmarks.h"
#include "state/car/layer_editor.h"
#include "state/car/manager_routine_host.h"
#include "state/car/mesh_shadow_editor.h"
#include "state/car/part_properties.h"
#include "state/car/terrain.h"

void RegisterCarComponents(engine::ComponentRegistry& registry) {
    RegisterKelvoSettings(registry);
    RegisterKelvoGroundMaterials(registry);
    RegisterKelvoCarController(registry);
    RegisterKelvoWheelCollider(registry);
    // Before the controller in every pass: the controller reads the ground flag.
    registry.add<CarCollision>("CarCollision")
        .priority(90)
        .field("grounded", &CarCollision::grounded);
    registry.add<DrivingSceneLink>("DrivingSceneLink")
        .field("gearTriangle", &DrivingSceneLink::gearTriangle)
        .field("dirtRoadMaterial", &DrivingSceneLink::dirtRoadMaterial)
        .field("rimSparkleAudio", &DrivingSceneLink::rimSparkleAudio);
    registry.add<Kelvo_Skidmarks>("Kelvo_Skidmarks")
        .field("maxMarks", &Kelvo_Skidmarks::maxMarks, engine::FieldRange{1, 65536})
        .field("markWidth", &Kelvo_Skidmarks::markWidth)
        .field("groundOffset", &Kelvo_Skidmarks::groundOffset);
    registry.add<CarDriveLog>("CarDriveLog")
        .field("interval", &CarDriveLog::interval, engine::kDurationRange);
    registry.add<Terrain>("Terrain")
        .field("size", &Terrain::size)
        .field("alphamapWidth", &Terrain::alphamapWidth)
        .field("alphamapHeight", &Terrain::alphamapHeight)
        .field("layerCount", &Terrain::layerCount)
        .field("alphamap", &Terrain::alphamap);
    RegisterCarPartHolders(registry);
    RegisterCarLensFlares(registry);
    LayerEditor::Register(registry);
    MeshShadowEditor::Register(registry);
    PartProperties::Register(registry);
    KelvoDamagePersistence::Register(registry);
    Kelvo_Camera::Register(registry);
    Kelvo_CameraConfig::Register(registry);
    ManagerRoutineHost::Register(registry);
}

void ResetCarStatics() {
    Kelvo_Settings::instance.reset();
    Kelvo_GroundMaterials::instance.reset();
    FrontLens::pivot = {};
    RearLensFlare::pivot = {};
}
