#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_camera.h"
#include "state/prefs/pref_access.h"
#include "tests/state/car/car_scene.h"

namespace car_test {

// The car test ground with the game's car content, and the driving scene's car set-up.
class AssemblyScene {
  public:
    engine::Engine& engine() { return scene.engine(); }
    engine::Prefs& prefs() { return engine().prefs(); }

    // The template the assembly will copy; changes to it reach the next car built.
    engine::GameObject& Template(std::string_view id) {
        return *engine().resources().loadObject("CarPrefabs/" + std::string(id) + "_Car");
    }

    void SaveCar(std::string_view id) { SetPref(prefs(), PrefKeys::CurrentCarID, id); }

    // Builds the saved car at (0, 0.6, 0) as the driving scene does, with the camera that the
    // lens flares measure from. An engine error is logged, as the scene's set-up would log it.
    void Build(std::string_view id = "010") {
        if (GetPref(prefs(), PrefKeys::CurrentCarID).empty()) {
            SaveCar(id);
        }
        SaveDefaultParts(GetPref(prefs(), PrefKeys::CurrentCarID));
        engine::GameObject& start = engine().createObject("CarStartPosition");
        start.transform().setPosition({0.0f, 0.6f, 0.0f});
        engine().isolated("Build", nullptr, [&] {
            TheManager::CreateCarForGamePlay(start.transform());
            TheManager::EnableCarSounds(true);
            engine::Camera& cam = *TheManager::refs.kelvo_camera->cam;
            TheManager::refs.mainGamePlayCam = engine::handleOf(cam);
            TheManager::refs.cameraPosition = engine::handleOf(cam.transform());
        });
    }

    // The stock rim and tyre of the car unless a test saved others.
    void SaveDefaultParts(const std::string& id) {
        auto keep = [&](const StringPref& key, std::string_view value) {
            if (GetPref(prefs(), key, id).empty()) {
                SetPref(prefs(), key, value, id);
            }
        };
        keep(PrefKeys::CurrentRimID, "010");
        keep(PrefKeys::CurrentTireSizeID, "040");
        keep(PrefKeys::CurrentTireType, "Standard");
    }

    engine::GameObject& car() { return *TheManager::refs.carObject; }
    Kelvo_CarControllerV3& controller() { return *TheManager::refs.kelvo_controller; }
    std::array<Kelvo_WheelCollider*, 4> wheels() {
        Kelvo_CarControllerV3& c = controller();
        return {&*c.FrontLeftWheelCollider, &*c.FrontRightWheelCollider, &*c.RearLeftWheelCollider,
                &*c.RearRightWheelCollider};
    }
    engine::physics::WheelColliderComponent& collider(int i) {
        return *wheels()[static_cast<std::size_t>(i)]
                    ->gameObject()
                    .component<engine::physics::WheelColliderComponent>();
    }

    std::size_t Errors() {
        return engine().log().count(engine::LogLevel::Error) +
               engine().log().count(engine::LogLevel::Exception);
    }
    bool Logged(std::string_view part) {
        for (const engine::LogRecord& r : engine().log().records()) {
            if (r.text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    void frames(int n) { scene.frames(n); }

    CarScene scene;
};

}  // namespace car_test
