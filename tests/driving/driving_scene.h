/*
 * Builds a small driving world for tests: a started engine, the car from its prefab, and a menu
 * controller made in code. The constructor links the two through their own handles and through the
 * static references that driving code reads, so only one such scene should exist at a time. Those
 * statics are reset before the engine starts and again on destruction, which keeps one test's
 * state out of the next. After construction a test adds objects with the helpers and advances time
 * with frames.
 */
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "driving/controls/arrows_control_button.h"
#include "driving/controls/brake_buttons.h"
#include "driving/controls/gas_button.h"
#include "driving/controls/steering_wheel.h"
#include "driving/menu_controller.h"
#include "driving/register_driving_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/media.h"
#include "engine/media/render/material.h"
#include "engine/physics/register_physics.h"
#include "services/register_services_components.h"
#include "state/car/car_components.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/register_state_components.h"
#include "state/the_manager.h"
#include "tests/driving/driving_fixture.h"

namespace driving_test {

// The car test ground with the reference car, a driving controller made in code and the
// statics of every layer reset around it.
class DrivingScene {
  public:
    // Config() runs before any member exists, which is why it is static.
    DrivingScene() : engine_(Config()) {
        ResetDrivingTestStatics();
        engine::mediaOf(engine_);
        engine_.start();
        // Chosen before the car is instantiated, so the car never sees another controller type.
        Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Mobile;
        engine::Handle<engine::GameObject> prefab =
            engine_.resources().loadObject("CarPrefabs/010_Car");
        // The car starts at a height of 0.5 and the constructor calls no runFrame, so a test that
        // needs it settled has to run frames first.
        engine::GameObject& carObject =
            engine_.instantiate(*prefab, {0.0f, 0.5f, 0.0f}, engine::Quaternion::identity());
        car_ = carObject.component<Kelvo_CarControllerV3>();
        TheManager::refs.kelvo_controller = car_;

        engine::GameObject& menuObject = engine_.createObject("MenuController");
        menu_ = engine::handleOf(menuObject.AddComponent<MenuController>());
        menu_->kelvoController = car_;
        // The menu is published both as its own instance and in TheManager's references. Both have
        // to name the same object, or code would act on different menus depending on the route it
        // takes.
        MenuController::instance = menu_;
        TheManager::refs.menuController = menu_;
        // The car's light flares, which the pedals switch.
        TheManager::refs.brakeLensFlares = engine::handleOf(Object("BrakeFlares", false));
        TheManager::refs.reverseLensFlares = engine::handleOf(Object("ReverseFlares", false));
        // The car's brake-light material, which the pedals light.
        TheManager::brakeLightMat =
            engine_.resources().load<engine::Material>("BrakeLightMaterials/010");
    }
    // The body runs before the members are destroyed, so the statics let go of the car and menu
    // while the engine still exists.
    ~DrivingScene() { ResetDrivingTestStatics(); }
    DrivingScene(const DrivingScene&) = delete;
    DrivingScene& operator=(const DrivingScene&) = delete;

    engine::Engine& engine() { return engine_; }
    Kelvo_CarControllerV3& car() { return *car_; }
    MenuController& menu() { return *menu_; }

    // An object with one component of type T, made in code.
    template <class T>
    T& Make(std::string name) {
        return engine_.createObject(std::move(name)).AddComponent<T>();
    }
    engine::GameObject& Object(std::string name, bool active = true) {
        engine::GameObject& o = engine_.createObject(std::move(name));
        o.SetActive(active);
        return o;
    }
    // An object with two children ("On"/"Off" markers or a button with its first-child marker).
    engine::GameObject& WithChild(std::string name) {
        // Adds a single child, named Marker; a test that needs a second one has to add it itself.
        engine::GameObject& o = engine_.createObject(std::move(name));
        engine_.createObject("Marker").transform().setParent(&o.transform(), false);
        return o;
    }

    // At the default step, 60 frames make one second.
    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            engine_.runFrame(dt);
        }
    }
    bool Logged(std::string_view text) {
        // Only the Info level is searched, so the same text logged as a warning or error does not
        // count.
        return engine_.log().contains(engine::LogLevel::Info, text);
    }

  private:
    static engine::EngineConfig Config() {
        engine::EngineConfig config;
        config.contentDir = std::filesystem::path(DRIFTYARD_TEST_DATA) / "car";
        config.buildList = {"CarTestGround"};
        // Unlike CarTestGroundConfig, this list leaves out the platform components.
        config.registrations = {
            &engine::RegisterMediaComponents, &engine::RegisterPhysicsComponents,
            &RegisterStateComponents,         &RegisterCarComponents,
            &RegisterServicesComponents,      &RegisterDrivingComponents};
        return config;
    }

    // Declared first and so destroyed last: the handles below refer to objects that live in this
    // engine.
    engine::Engine engine_;
    engine::Handle<Kelvo_CarControllerV3> car_;
    engine::Handle<MenuController> menu_;
};

}  // namespace driving_test
