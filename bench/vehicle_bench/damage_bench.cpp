/*
 * Times the mesh deformation and damage save that follow one hit, without simulating the
 * collision. Setup starts an engine on a temporary data directory, spawns the car, lets it run for
 * 30 frames and fills in one contact by hand. The timed loop then passes that same contact to each
 * deformable mesh and saves, so neither the engine's frames nor its physics are part of the
 * measured time.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/media.h"
#include "engine/media/render/renderer.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/register_physics.h"
#include "state/car/car_components.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_damage_persistence.h"
#include "state/register_state_components.h"
#include "state/the_manager.h"

namespace vehicle_bench {
namespace {

// One damaging head-on hit of the reference car: the dents of every deformable mesh for one
// contact at the front and the synchronous save of the damage file.
void CarDamagingHit(benchmark::State& state) {
    // The process id keeps benchmark processes running at the same time out of each other's files.
    const auto dataDir = std::filesystem::temp_directory_path() /
                         ("driftyard_damage_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    {
        // The inner scope destroys the engine before its data directory is removed below.
        engine::EngineConfig config;
        config.contentDir = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
        config.dataDir = dataDir;
        config.registrations = {&engine::RegisterMediaComponents,
                                &engine::RegisterPhysicsComponents, &RegisterStateComponents,
                                &RegisterCarComponents};
        // These statics outlive an engine, so they are cleared before this one is built and again
        // once the timing is done.
        ResetStateStatics();
        ResetCarStatics();
        engine::Engine e(config);
        engine::mediaOf(e);
        engine::Handle<engine::GameObject> prefab = e.resources().loadObject("CarPrefabs/010_Car");
        engine::GameObject& object =
            e.instantiate(*prefab, {0, 50.0f, 0}, engine::Quaternion::identity());
        Kelvo_CarControllerV3& car = *object.component<Kelvo_CarControllerV3>();
        KelvoDamagePersistence& store = *object.component<KelvoDamagePersistence>();
        for (int i = 0; i < 30; ++i) {
            e.runFrame(1.0f / 60.0f);  // the store's delayed load runs
        }

        engine::physics::CollisionData hit;
        hit.relativeVelocity = {0.0f, 0.0f, -20.0f};
        engine::physics::CollisionContact contact;
        // Taken after the warm-up frames, so the point sits 2.2 ahead of the car's origin where
        // the car is now.
        contact.point = car.transform().pointToWorld({0.0f, 0.0f, 2.2f});
        contact.normal = {0.0f, 0.0f, -1.0f};
        hit.contacts.push_back(contact);
        // For a car facing +z, a speed of 20 over 50 gives (0, 0, -0.4).
        car.localVector = car.transform().directionToLocal(hit.relativeVelocity) / 50.0f;

        for (auto _ : state) {
            // The index pairs each mesh with its original vertices, so both lists must keep the
            // same order.
            for (std::size_t i = 0; i < car.deformableMeshFilters.size(); ++i) {
                car.DeformMesh(*car.deformableMeshFilters[i], car.originalMeshData[i].meshVerts,
                               hit, 1.0f, car.rot);
            }
            store.SaveDamage();
        }
        state.counters["meshes"] = static_cast<double>(car.deformableMeshFilters.size());
        ResetStateStatics();
        ResetCarStatics();
    }
    std::filesystem::remove_all(dataDir);
}

BENCHMARK(CarDamagingHit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vehicle_bench
