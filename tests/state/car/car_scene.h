#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/media.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider_component.h"
#include "state/car/car_components.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/register_state_components.h"
#include "state/the_manager.h"

namespace car_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// The car test content: the game's resources (settings, ground materials, the reference car)
// through tests/data/car/resources, and the flat test ground.
inline std::filesystem::path CarContent() {
    return std::filesystem::path(DRIFTYARD_TEST_DATA) / "car";
}

// A fresh engine with the media, physics, state and car registrations on the test ground.
class CarScene {
  public:
    CarScene() : engine_(Config()) {
        ResetStateStatics();
        ResetCarStatics();
        engine::mediaOf(engine_);
        engine_.start();
        TheManager::refs.menuController = engine_.findObjectOfType<DrivingSceneLink>();
        // The test ground has no on-screen controls: the car reads the keyboard.
        Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Keyboard;
    }
    ~CarScene() {
        ResetStateStatics();
        ResetCarStatics();
    }
    CarScene(const CarScene&) = delete;
    CarScene& operator=(const CarScene&) = delete;

    engine::Engine& engine() { return engine_; }

    // The reference car at a pose, registered as the player car.
    Kelvo_CarControllerV3& SpawnCar(const engine::Vector3& at = {0.0f, 0.5f, 0.0f},
                                    float yawDegrees = 0.0f) {
        engine::Handle<engine::GameObject> prefab =
            engine_.resources().loadObject("CarPrefabs/010_Car");
        engine::GameObject& car =
            engine_.instantiate(*prefab, at, engine::Quaternion::euler(0.0f, yawDegrees, 0.0f));
        car_ = car.component<Kelvo_CarControllerV3>();
        TheManager::refs.kelvo_controller = car_;
        return *car_;
    }
    Kelvo_CarControllerV3& car() { return *car_; }
    engine::physics::Body& body() { return car_->rigid->body(); }
    std::vector<Kelvo_WheelCollider*> wheels() {
        return {car_->FrontLeftWheelCollider.get(), car_->FrontRightWheelCollider.get(),
                car_->RearLeftWheelCollider.get(), car_->RearRightWheelCollider.get()};
    }

    // The driving scene's on-screen controls write the inputs (the keyboard is not read).
    void UseMobileControls() {
        Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Mobile;
    }
    // Some logged message contains `text`.
    bool Logged(std::string_view text) {
        for (const engine::LogRecord& record : engine_.log().records()) {
            if (record.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Frames (with at most one physics step each) until the car's engine runs.
    void StartEngine() {
        framesUntil([this] { return car_->engineRunning; }, 120);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.runFrame(kFrame);
        }
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Frames until pred holds; false when it did not within maxFrames.
    template <class F>
    bool framesUntil(F&& pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) {
                return true;
            }
            frames(1);
        }
        return pred();
    }

  private:
    static engine::EngineConfig Config() {
        engine::EngineConfig config;
        config.contentDir = CarContent();
        config.buildList = {"CarTestGround"};
        config.registrations = {&engine::RegisterMediaComponents,
                                &engine::RegisterPhysicsComponents, &RegisterStateComponents,
                                &RegisterCarComponents};
        return config;
    }

    engine::Engine engine_;
    engine::Handle<Kelvo_CarControllerV3> car_;
};

}  // namespace car_test
