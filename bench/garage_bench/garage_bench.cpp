// From the load of the garage scene to its first frame, with the shipped showroom of three
// cars and with twelve (copies of the shipped cars in a bench content folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "driving/register_driving_components.h"
#include "engine/core/engine.h"
#include "engine/media/media.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_physics.h"
#include "garage/register_garage_components.h"
#include "platform/register_platform_components.h"
#include "services/register_services_components.h"
#include "state/car/car_components.h"
#include "state/register_state_components.h"

namespace {

namespace fs = std::filesystem;

fs::path Shipped() {
    return fs::path(DRIFTYARD_SOURCE_DIR) / "content";
}

// The shipped content with a showroom of `count` cars: the shipped templates copied in turn.
fs::path ContentWithCars(int count) {
    // The process id and the count keep parallel runs and different showrooms apart. A folder left
    // under the same name is removed first, since copy_file fails on an existing target.
    const fs::path root = fs::temp_directory_path() / ("garage_bench_" + std::to_string(getpid()) +
                                                       "_" + std::to_string(count));
    fs::remove_all(root);
    fs::create_directories(root / "resources" / "CarPrefabs");
    fs::create_symlink(Shipped() / "scenes", root / "scenes");
    // Everything but CarPrefabs is linked, which avoids copying it. CarPrefabs has to be a real
    // folder, because files are written into it and a link would send them into the shipped
    // content.
    for (const fs::directory_entry& entry : fs::directory_iterator(Shipped() / "resources")) {
        if (entry.path().filename() != "CarPrefabs") {
            fs::create_symlink(entry.path(), root / "resources" / entry.path().filename());
        }
    }
    const char* shipped[] = {"010_Car", "020_Car", "030_Car"};
    std::string order = "[";
    for (int i = 0; i < count; ++i) {
        // Starting at 100 keeps the numbers three digits wide, so names sort in creation order:
        // twelve cars run from B100_Car to B111_Car, four from each shipped template.
        const std::string name = "B" + std::to_string(100 + i) + "_Car";
        fs::copy_file(
            Shipped() / "resources" / "CarPrefabs" / (std::string(shipped[i % 3]) + ".json"),
            root / "resources" / "CarPrefabs" / (name + ".json"));
        order += (i ? ", \"" : "\"") + name + "\"";
    }
    // The temporary stream closes at the end of this statement, so the list is fully written
    // before an engine can read it.
    std::ofstream(root / "resources" / "CarPrefabs" / "_order.json") << order << "]";
    return root;
}

engine::EngineConfig Config(const fs::path& content) {
    engine::EngineConfig config;
    config.contentDir = content;
    config.buildList = {"MainMenuGarage", "Loader"};
    config.registrations = {&engine::RegisterMediaComponents, &engine::RegisterPhysicsComponents,
                            &RegisterPlatformComponents,      &RegisterStateComponents,
                            &RegisterCarComponents,           &RegisterServicesComponents,
                            &RegisterDrivingComponents,       &RegisterGarageComponents};
    return config;
}

// Each iteration measures a start from nothing. Resetting the statics, making the engine and
// destroying it happen with the timer paused, which leaves start() and the first frame as the
// timed part.
void GarageToFirstFrame(benchmark::State& state, const fs::path& content) {
    for (auto _ : state) {
        state.PauseTiming();
        ResetStateStatics();
        ResetCarStatics();
        ResetServicesStatics();
        ResetDrivingStatics();
        ResetGarageStatics();
        auto engine = std::make_unique<engine::Engine>(Config(content));
        // Whatever these two calls set up is kept out of the timed part.
        engine::mediaOf(*engine);
        engine::physics::PhysicsSystem::of(*engine);
        state.ResumeTiming();

        engine->start();
        engine->runFrame(1.0f / 60.0f);

        state.PauseTiming();
        // Destroyed here, so that the next iteration resets the statics with no engine alive.
        engine.reset();
        state.ResumeTiming();
    }
}

void BM_GarageShippedShowroom(benchmark::State& state) {
    GarageToFirstFrame(state, Shipped());
}
BENCHMARK(BM_GarageShippedShowroom)->Unit(benchmark::kMillisecond);

// Removed again when the program ends.
struct BenchContent {
    fs::path root;
    // remove_all deletes the symbolic links themselves and does not follow them, so the shipped
    // content stays in place.
    ~BenchContent() { fs::remove_all(root); }
};

void BM_GarageTwelveCars(benchmark::State& state) {
    // Static, so the folder is built once, on the first call and before the timed loop, however
    // often the library calls this function.
    static const BenchContent content{ContentWithCars(12)};
    GarageToFirstFrame(state, content.root);
}
BENCHMARK(BM_GarageTwelveCars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
