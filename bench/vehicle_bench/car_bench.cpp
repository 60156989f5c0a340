#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "state/car/car_components.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/car/menu_controller.h"
#include "state/register_state_components.h"
#include "state/the_manager.h"

namespace vehicle_bench {
namespace {

constexpr float kCarStep = 0.02f;
constexpr float kStartFrame = 1.0f / 60.0f;
// The car goes back to its start every this many steps so it stays on the ground.
constexpr int kCarStepsPerRun = 200;

// The game's reference car from the game's own content, on a large flat ground, driven by the
// on-screen control inputs. Each frame of kCarStep game time runs exactly one physics step, so
// the time per iteration is one physics step of the whole car plus its frame updates.
class PlayerCar {
  public:
    PlayerCar() : engine_(config()) {
        ResetStateStatics();
        ResetCarStatics();
        engine::mediaOf(engine_);

        engine::GameObject& ground = engine_.createObject("Ground");
        auto& box = ground.AddComponent<engine::physics::BoxCollider>();
        box.center = {0, -1, 0};
        box.size = {4000, 2, 4000};
        box.refreshShape();
        engine::GameObject& scene = engine_.createObject("Driving Scene");
        TheManager::refs.menuController = handleOf(scene.AddComponent<MenuController>());

        engine::Handle<engine::GameObject> prefab =
            engine_.resources().loadObject("CarPrefabs/010_Car");
        engine::GameObject& car =
            engine_.instantiate(*prefab, {0, 0.5f, 0}, engine::Quaternion::identity());
        car_ = car.component<Kelvo_CarControllerV3>();
        TheManager::refs.kelvo_controller = car_;
        Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Mobile;
        for (int i = 0; i < 600 && !car_->engineRunning; ++i) {
            engine_.runFrame(kStartFrame);
        }
        reset();
    }
    ~PlayerCar() {
        ResetStateStatics();
        ResetCarStatics();
    }
    PlayerCar(const PlayerCar&) = delete;
    PlayerCar& operator=(const PlayerCar&) = delete;

    Kelvo_CarControllerV3& car() { return *car_; }

    // Back at the start, rolling straight at 20 m/s.
    void reset() {
        engine::Transform& t = car_->transform();
        t.setPositionAndRotation({0, 0.5f, 0}, engine::Quaternion::identity());
        engine::physics::Body& body = car_->rigid->body();
        body.setPose({0, 0.5f, 0}, engine::Quaternion::identity());
        body.setVelocity({0, 0, 20});
        body.setAngularVelocity({});
    }

    void step() { engine_.runFrame(kCarStep); }

  private:
    static engine::EngineConfig config() {
        engine::EngineConfig config;
        config.contentDir = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
        config.registrations = {&engine::RegisterMediaComponents,
                                &engine::RegisterPhysicsComponents, &RegisterStateComponents,
                                &RegisterCarComponents};
        return config;
    }

    engine::Engine engine_;
    engine::Handle<Kelvo_CarControllerV3> car_;
};

void run(benchmark::State& state, float steer, float handbrake) {
    PlayerCar player;
    int steps = 0;
    for (auto _ : state) {
        if (++steps == kCarStepsPerRun) {
            steps = 0;
            player.reset();
        }
        Kelvo_CarControllerV3& car = player.car();
        car.gasInput = 1.0f;
        car.steerInput = steer;
        car.handbrakeInput = handbrake;
        player.step();
    }
    benchmark::DoNotOptimize(player.car().rigid->body().position());
}

void CarDriving(benchmark::State& state) {
    run(state, 0.0f, 0.0f);
}
void CarDrifting(benchmark::State& state) {
    run(state, 1.0f, 1.0f);
}

BENCHMARK(CarDriving);
BENCHMARK(CarDrifting);

}  // namespace
}  // namespace vehicle_bench
