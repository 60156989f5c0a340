#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "state/car/car_components.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/register_state_components.h"
#include "state/the_manager.h"

namespace vehicle_bench {
namespace {

constexpr float kCarStep = 0.02f;
constexpr float kStartFrame = 1.0f / 60.0f;
// The car goes back to its start every this many steps so it stays on the ground.
constexpr int kCarStepsPerRun = 200;

// Times the physics part of a frame: from the end of input reading (just before the physics
// step's component updates) to the end of the step's contact callbacks.
struct StepClock : engine::EngineSystem {
    using Clock = std::chrono::steady_clock;
    void onInput() override {
        start = Clock::now();
        end = start;
        steps = 0;
    }
    void onAfterPhysicsStep() override {
        end = Clock::now();
        ++steps;
    }
    double seconds() const { return std::chrono::duration<double>(end - start).count(); }
    Clock::time_point start;
    Clock::time_point end;
    int steps = 0;
};

// The game's reference car from the game's own content, on a large flat ground, driven by the
// on-screen control inputs. Each frame of kCarStep game time runs one physics step.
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
        TheManager::refs.menuController = handleOf(scene.AddComponent<DrivingSceneLink>());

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
        // Added after the physics system, so its step ends after the contact callbacks.
        clock_ = std::make_shared<StepClock>();
        engine_.addSystem(clock_);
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
    // How long the physics of the last frame took, and how many steps it ran.
    double lastStepSeconds() const { return clock_->seconds(); }
    int lastSteps() const { return clock_->steps; }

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
    std::shared_ptr<StepClock> clock_;
};

// physicsOnly: time the physics step alone (manual time); otherwise the whole frame, which
// adds the car's frame and late-frame work and the skidmark mesh rebuild.
void run(benchmark::State& state, float steer, float handbrake, bool physicsOnly) {
    PlayerCar player;
    int steps = 0;
    double physicsSteps = 0.0;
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
        physicsSteps += player.lastSteps();
        if (physicsOnly) {
            state.SetIterationTime(player.lastStepSeconds());
        }
    }
    benchmark::DoNotOptimize(player.car().rigid->body().position());
    // Physics steps per frame: 1 when every frame ran exactly one.
    state.counters["steps"] = benchmark::Counter(physicsSteps, benchmark::Counter::kAvgIterations);
}

void CarStepDriving(benchmark::State& state) {
    run(state, 0.0f, 0.0f, true);
}
void CarStepDrifting(benchmark::State& state) {
    run(state, 1.0f, 1.0f, true);
}
void CarFrameDriving(benchmark::State& state) {
    run(state, 0.0f, 0.0f, false);
}
void CarFrameDrifting(benchmark::State& state) {
    run(state, 1.0f, 1.0f, false);
}

BENCHMARK(CarStepDriving)->UseManualTime();
BENCHMARK(CarStepDrifting)->UseManualTime();
BENCHMARK(CarFrameDriving);
BENCHMARK(CarFrameDrifting);

}  // namespace
}  // namespace vehicle_bench
