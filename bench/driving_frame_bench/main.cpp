/*
 * Measures the time of one driving-scene frame without a window. It starts an engine on the
 * shipped content, adds the set-up and world objects the scene lacks, and warms up until enough
 * pedestrians are active before timing begins. The timed loop feeds the car constant inputs and
 * puts it back at its start at intervals. The engine lives in an inner block, so it is destroyed
 * before the shared statics are reset again.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "driving/game_play_manager.h"
#include "driving/menu_controller.h"
#include "driving/pedestrians/optimized_npc_manager.h"
#include "driving/register_driving_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/physics/body.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "platform/register_platform_components.h"
#include "services/register_services_components.h"
#include "state/car/car_components.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/prefs/pref_access.h"
#include "state/register_state_components.h"
#include "state/the_manager.h"

namespace {

// A fixed step, however fast the machine is, so each iteration covers the same game time; 300 of
// them make 5 s of driving between returns to the start.
constexpr float kFrame = 1.0f / 60.0f;
// The car goes back to its start every this many frames so it stays on the plaza.
constexpr int kFramesPerRun = 300;

// Static state outlives an engine, and the benchmark library may call the benchmark function
// several times in one process. Resetting before and after lets each call begin from the same
// state.
void ResetAll() {
    ResetStateStatics();
    ResetCarStatics();
    ResetServicesStatics();
    ResetDrivingStatics();
}

engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.contentDir = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
    config.buildList = {"GamePlayScene"};
    config.registrations = {&engine::RegisterMediaComponents, &engine::RegisterPhysicsComponents,
                            &RegisterPlatformComponents,      &RegisterStateComponents,
                            &RegisterCarComponents,           &RegisterServicesComponents,
                            &RegisterDrivingComponents};
    return config;
}

// Must run before start(), so that whatever reads these values while the scene starts finds a
// saved car and not an empty store.
void SetFirstRunPrefs(engine::Prefs& prefs) {
    SetPref(prefs, PrefKeys::CurrentCarID, "010");
    SetPref(prefs, PrefKeys::CurrentRimID, "010", "010");
    SetPref(prefs, PrefKeys::CurrentTireSizeID, "040", "010");
    SetPref(prefs, PrefKeys::CurrentTireType, "Standard", "010");
    SetPref(prefs, PrefKeys::CarViewDistanceMultiplier, 1.0f);
    SetPref(prefs, PrefKeys::AudioVolume, 1.0f);
    SetPref(prefs, PrefKeys::DistanceUnit, "KM");
}

// A scene without its own set-up gets the driving set-up and controller made in code.
void AddSetUpIfMissing(engine::Engine& engine) {
    // The manager's presence stands for the whole set-up: a scene that has it gets no menu
    // controller from here either.
    if (engine.findByName("GamePlayManager")) {
        return;
    }
    engine::GameObject& root = engine.createObject("Driving");
    // Kept inactive while the pieces are put together, so neither component goes live before the
    // manager's fields are set. Activating the root at the end brings both in together.
    root.SetActive(false);
    engine::GameObject& menuObject = engine.createObject("MenuController");
    menuObject.transform().setParent(&root.transform(), false);
    MenuController& menu = menuObject.AddComponent<MenuController>();
    engine::GameObject& managerObject = engine.createObject("GamePlayManager");
    managerObject.transform().setParent(&root.transform(), false);
    GamePlayManager& manager = managerObject.AddComponent<GamePlayManager>();
    manager.carStartPositionMain = engine.findByName("CarStartPosition");
    manager.menuController = engine::handleOf(menu);
    root.SetActive(true);
}

// The world's triggers, props and the pedestrians' plaza, for a scene that does not place them.
void AddWorldIfMissing(engine::Engine& engine) {
    for (const char* path : {"World/WorldTriggers", "World/Props", "World/PedestrianPlaza"}) {
        // Matches by the name the loaded object carries, not by its path, so an object the scene
        // already places is not added twice.
        const std::string name = engine.resources().loadObject(path)->name();
        if (!engine.findByName(name)) {
            engine.instantiate(*engine.resources().loadObject(path));
        }
    }
}

// One headless frame of the driving scene: the player car on gas, turning, on the pedestrians'
// plaza, with both displays, the world's triggers, the props and 15 active pedestrians.
void BM_DrivingFrame(benchmark::State& state) {
    ResetAll();
    {
        engine::Engine engine(Config());
        engine::mediaOf(engine);
        SetFirstRunPrefs(engine.prefs());
        engine.start();
        Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Mobile;
        AddSetUpIfMissing(engine);
        AddWorldIfMissing(engine);
        // The next line dereferences the controller reference, so the car must have been built by
        // the end of this frame.
        engine.runFrame(kFrame);

        Kelvo_CarControllerV3& car = *TheManager::refs.kelvo_controller;
        engine::Transform& carTransform = car.transform();
        const engine::Vector3 start = engine.findByName("PedestrianPlaza")->transform().position() +
                                      engine::Vector3{0.0f, 0.6f, 0.0f};
        // Clears both velocities along with the pose; otherwise the car would carry its old motion
        // on from the start point.
        auto place = [&] {
            carTransform.setPositionAndRotation(start, engine::Quaternion::identity());
            car.rigid->body().setVelocity({});
            car.rigid->body().setAngularVelocity({});
        };
        place();
        const OptimizedNPCManager& npcs =
            *engine.findByName("OptimizedNPCManager")->component<OptimizedNPCManager>();
        // Warms up for at most 120 frames, 2 s of game time, and stops early at 15 pedestrians.
        // With fewer the benchmark still runs, and the counter at the end shows how many there
        // were.
        for (int i = 0; i < 120 && npcs.activePool.size() < 15; ++i) {
            engine.runFrame(kFrame);
        }
        int frame = 0;
        for (auto _ : state) {
            // The count is raised before the test, so the first return comes on iteration 300, not
            // on the first one, where the car has just been placed.
            if (++frame % kFramesPerRun == 0) {
                place();
            }
            // Written again before each frame, so a frame that changes the inputs cannot alter the
            // load of the next.
            car.gasInput = 1.0f;
            car.steerInput = 0.4f;
            engine.runFrame(kFrame);
        }
        state.counters["pedestrians"] = static_cast<double>(npcs.activePool.size());
    }
    ResetAll();
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
