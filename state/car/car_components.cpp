/*
 * Connects the car's types to the engine and clears the statics they leave behind.
 * RegisterCarComponents adds some types inline, pairing each field name with its member, and hands
 * the others to their own registration functions. ResetCarStatics is the counterpart for shared
 * state that would otherwise outlive an engine.
 */
#include "state/car/car_components.h"

#include "engine/core/registry.h"
#include "engine/media/audio/audio_clip.h"
#include "state/car/car_collision.h"
#include "state/car/car_drive_log.h"
#include "state/car/car_lens_flares.h"
#include "state/car/car_nos.h"
#include "state/car/car_part_holders.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_camera_companions.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_car_registration.h"
#include "state/car/kelvo_chassis.h"
#include "state/car/kelvo_damage_persistence.h"
#include "state/car/kelvo_exhaust.h"
#include "state/car/kelvo_ground_materials.h"
#include "state/car/kelvo_mobile_buttons.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_skidmarks.h"
#include "state/car/kelvo_ui_controller.h"
#include "state/car/kelvo_ui_steering_wheel_controller.h"
#include "state/car/kelvo_wall_clip.h"
#include "state/car/layer_editor.h"
#include "state/car/manager_routine_host.h"
#include "state/car/mesh_shadow_editor.h"
#include "state/car/part_properties.h"
#include "state/car/terrain.h"
#include "state/car/weather_handler.h"

void RegisterCarComponents(engine::ComponentRegistry& registry) {
    RegisterKelvoSettings(registry);
    RegisterKelvoGroundMaterials(registry);
    // CarCollision is registered after the controller yet has to run ahead of it, so it carries an
    // explicit priority instead of relying on the order of these calls.
    RegisterKelvoCarController(registry);
    RegisterKelvoWheelCollider(registry);
    // Before the controller in every pass: the controller reads the ground flag.
    registry.add<CarCollision>("CarCollision")
        .priority(90)
        .field("menuController", &CarCollision::menuController)
        .field("kelvoController", &CarCollision::kelvoController)
        .field("grounded", &CarCollision::grounded)
        .field("firstTimeGrounded", &CarCollision::firstTimeGrounded)
        .field("touched", &CarCollision::touched)
        .field("boosterObject", &CarCollision::boosterObject)
        .field("pointBoxRigidbody", &CarCollision::pointBoxRigidbody)
        .field("antiBoxRigidbody", &CarCollision::antiBoxRigidbody);
    // CarCollision reaches this component through its menuController handle: it writes jumpedPoint
    // at take-off and clears resetingCar and restartingCar at landing. A field renamed here must
    // still match the name used by the data that sets it.
    registry.add<DrivingSceneLink>("DrivingSceneLink")
        .field("gearTriangle", &DrivingSceneLink::gearTriangle)
        .field("dirtRoadMaterial", &DrivingSceneLink::dirtRoadMaterial)
        .field("rimSparkleAudio", &DrivingSceneLink::rimSparkleAudio)
        .field("jumpedPoint", &DrivingSceneLink::jumpedPoint)
        .field("resetingCar", &DrivingSceneLink::resetingCar)
        .field("restartingCar", &DrivingSceneLink::restartingCar);
    // The range for maxMarks starts at 1, so a skidmark store with no room for a mark lies outside
    // the accepted values.
    registry.add<Kelvo_Skidmarks>("Kelvo_Skidmarks")
        .field("maxMarks", &Kelvo_Skidmarks::maxMarks, engine::FieldRange{1, 65536})
        .field("markWidth", &Kelvo_Skidmarks::markWidth)
        .field("groundOffset", &Kelvo_Skidmarks::groundOffset);
    // An interval of 0 turns the log off, since CarDriveLog::Update returns before writing for
    // values of 0 or less.
    registry.add<CarDriveLog>("CarDriveLog")
        .field("interval", &CarDriveLog::interval, engine::kDurationRange);
    registry.add<Terrain>("Terrain")
        .field("size", &Terrain::size)
        .field("alphamapWidth", &Terrain::alphamapWidth)
        .field("alphamapHeight", &Terrain::alphamapHeight)
        .field("layerCount", &Terrain::layerCount)
        .field("alphamap", &Terrain::alphamap);
    RegisterCarPartHolders(registry);
    // Adds FrontLens and RearLensFlare; their shared base is abstract and cannot be created, so it
    // has no entry of its own.
    RegisterCarLensFlares(registry);
    // From here on, most types register through their own static Register, so a new field is added
    // beside the class and this list changes only for a new type.
    LayerEditor::Register(registry);
    MeshShadowEditor::Register(registry);
    PartProperties::Register(registry);
    KelvoDamagePersistence::Register(registry);
    Kelvo_Chassis::Register(registry);
    Kelvo_Exhaust::Register(registry);
    Kelvo_UIController::Register(registry);
    Kelvo_UISteeringWheelController::Register(registry);
    Kelvo_MobileButtons::Register(registry);
    Kelvo_Camera::Register(registry);
    Kelvo_CameraConfig::Register(registry);
    WeatherHandler::Register(registry);
    CarNOS::Register(registry);
    RegisterKelvoCameraCompanions(registry);
    Kelvo_ProtectCameraFromWallClip::Register(registry);
    ManagerRoutineHost::Register(registry);
}

void ResetCarStatics() {
    Kelvo_Settings::instance.reset();
    Kelvo_GroundMaterials::instance.reset();
    // Each flare class has its own static pivot, so both are cleared; a handle left from the old
    // scene would otherwise still be in place when the next one starts.
    FrontLens::pivot = {};
    RearLensFlare::pivot = {};
}
