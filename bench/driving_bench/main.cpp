#include <benchmark/benchmark.h>

#include <filesystem>

#include "driving/game_play_manager.h"
#include "driving/menu_controller.h"
#include "driving/register_driving_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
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

constexpr float kFrame = 1.0f / 60.0f;
// The car goes back to its start every this many frames so it stays on the ground.
constexpr int kFramesPerRun = 600;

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

// The shipped driving scene's ground with the driving set-up and controller added: the player
// car on full gas, its ground state and trigger dispatcher, the scoring step and the chase
// camera with its wall clip.
void BM_DrivingSceneFrame(benchmark::State& state) {
    ResetAll();
    {
        engine::Engine engine(Config());
        engine::mediaOf(engine);
        engine.start();
        Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Mobile;
        engine::Prefs& prefs = engine.prefs();
        SetPref(prefs, PrefKeys::CurrentCarID, "010");
        SetPref(prefs, PrefKeys::CurrentRimID, "010", "010");
        SetPref(prefs, PrefKeys::CurrentTireSizeID, "040", "010");
        SetPref(prefs, PrefKeys::CurrentTireType, "Standard", "010");
        SetPref(prefs, PrefKeys::CarViewDistanceMultiplier, 1.0f);
        SetPref(prefs, PrefKeys::AudioVolume, 1.0f);
        engine::GameObject& root = engine.createObject("Driving");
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
        Kelvo_CarControllerV3& car = *TheManager::refs.kelvo_controller;
        engine::Transform& carTransform = car.transform();
        const engine::Vector3 start = carTransform.position();
        int frame = 0;
        for (auto _ : state) {
            if (frame++ % kFramesPerRun == 0) {
                carTransform.setPositionAndRotation(start, engine::Quaternion::identity());
                car.rigid->body().setVelocity({});
                car.rigid->body().setAngularVelocity({});
            }
            car.gasInput = 1.0f;
            engine.runFrame(kFrame);
        }
    }
    ResetAll();
}
BENCHMARK(BM_DrivingSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
