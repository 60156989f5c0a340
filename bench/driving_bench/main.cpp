#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "driving/controls/gas_button.h"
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
// The car goes back to its start every this many frames (11 s: the pad, the ramp and the
// landing), so a long run stays on the road.
constexpr int kFramesPerRun = 660;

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

// The shipped driving scene as a player starts it: its set-up builds the player car, which
// drives on full gas through the gas button down the test road (speed pad, ramp), with its
// ground state and trigger dispatcher, the controller's scoring and older display, and the
// chase camera with its wall clip.
void BM_DrivingSceneFrame(benchmark::State& state) {
    ResetAll();
    {
        engine::Engine engine(Config());
        engine::mediaOf(engine);
        engine::Prefs& prefs = engine.prefs();
        SetPref(prefs, PrefKeys::CurrentCarID, "010");
        SetPref(prefs, PrefKeys::CurrentRimID, "010", "010");
        SetPref(prefs, PrefKeys::CurrentTireSizeID, "040", "010");
        SetPref(prefs, PrefKeys::CurrentTireType, "Standard", "010");
        SetPref(prefs, PrefKeys::CarViewDistanceMultiplier, 1.0f);
        SetPref(prefs, PrefKeys::AudioVolume, 1.0f);
        engine.start();
        // Past the scene's delayed start (frame rate, traffic) and the start fade.
        for (int i = 0; i < 120; ++i) {
            engine.runFrame(kFrame);
        }
        Kelvo_CarControllerV3& car = *TheManager::refs.kelvo_controller;
        MenuController& menu = *MenuController::instance;
        engine.findObjectOfType<GasButton>()->OnPress(true);
        engine::Transform& carTransform = car.transform();
        const engine::Vector3 start = carTransform.position();
        int frame = 0;
        float topSpeed = 0.0f;
        for (auto _ : state) {
            if (++frame % kFramesPerRun == 0) {
                menu.resetingCar = true;
                carTransform.setPositionAndRotation(start, engine::Quaternion::identity());
                car.rigid->body().setVelocity({});
                car.rigid->body().setAngularVelocity({});
            }
            engine.runFrame(kFrame);
            topSpeed = std::max(topSpeed, car.speed);
        }
        // Shows the car really drove the road.
        state.counters["top_kmh"] = topSpeed;
    }
    ResetAll();
}
BENCHMARK(BM_DrivingSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
