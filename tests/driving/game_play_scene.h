/*
 * Builds a driving scene in code for tests and records the calls that reach its controller. The
 * constructor starts an engine and hangs the scene's objects below an inactive root, so they stay
 * asleep until Start() activates that root; frames() then moves game time on. Calls made on the
 * controller land in RecordingMenu, which writes one text entry for each overridden method. The
 * car, camera and dispatcher are reached through the statics of TheManager, which are shared by
 * the whole process, so two scenes must not be alive together.
 */
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "driving/car_trigger_dispatcher.h"
#include "driving/game_play_manager.h"
#include "driving/menu_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/physics/register_physics.h"
#include "platform/register_platform_components.h"
#include "services/register_services_components.h"
#include "state/car/car_components.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/prefs/pref_access.h"
#include "state/register_state_components.h"
#include "state/the_manager.h"
#include "tests/driving/driving_fixture.h"

namespace driving_test {

// The scene controller with the operations of later features recorded, so that tests see
// what the dispatcher and the scene start call.
class RecordingMenu : public MenuController {
  public:
    // Entries stay in call order: the method's name, then its arguments after spaces, as in
    // "StreetShowPointUp 50".
    std::vector<std::string> calls;

    // A null handle is written as "-", so the call is still recorded without reading a name
    // through it.
    void EventInfo(engine::Handle<engine::GameObject> parent) override {
        calls.push_back("EventInfo " + (parent ? parent->name() : std::string("-")));
    }
    void ActivateEventTriggerParent() override { calls.push_back("ActivateEventTriggerParent"); }
    void CancelEventTrigger() override { calls.push_back("CancelEventTrigger"); }
    void SpeedCamera() override { calls.push_back("SpeedCamera"); }
    void MoveCheckpointCollider() override { calls.push_back("MoveCheckpointCollider"); }
    void StreetShowPointUp(int points) override {
        calls.push_back("StreetShowPointUp " + std::to_string(points));
    }
    void StreetShowPointDown(int points) override {
        calls.push_back("StreetShowPointDown " + std::to_string(points));
    }
    void ShopTrigger(std::string name, bool entering) override {
        calls.push_back("ShopTrigger " + name + (entering ? " true" : " false"));
    }
    void GeneralCash(int amount) override {
        calls.push_back("GeneralCash " + std::to_string(amount));
    }
    void GeneralItem(std::string type, std::string id) override {
        calls.push_back("GeneralItem " + type + " " + id);
    }
    void DiamondCollect(std::string id) override { calls.push_back("DiamondCollect " + id); }
    void LockedMapInfo(std::string map) override { calls.push_back("LockedMapInfo " + map); }
    void DisableLockedMapInfo() override { calls.push_back("DisableLockedMapInfo"); }
    // Recorded first and then passed on to the real method, so this entry precedes any that the
    // base method causes. RestartZone and CrashedCar work the same way; the overrides that only
    // record leave the base behaviour out.
    void FinishedScore() override {
        calls.push_back("FinishedScore");
        MenuController::FinishedScore();
    }
    void RestartZone(engine::Handle<engine::GameObject> point) override {
        calls.push_back("RestartZone " + (point ? point->name() : std::string("-")));
        MenuController::RestartZone(point);
    }
    // The entry keeps only the whole part: an impact of 12.9f is logged as "CrashedCar 12", while
    // the base still receives 12.9f.
    void CrashedCar(float impact) override {
        calls.push_back("CrashedCar " + std::to_string(static_cast<int>(impact)));
        MenuController::CrashedCar(impact);
    }
    // A name an interactive trigger may hold.
    void Poke() { calls.push_back("Poke"); }
};

// The car test ground with a driving scene's set-up made in code: a GamePlayManager and a
// (recording) controller that wake together, in their execution order, when Start runs.
class GamePlayScene {
  public:
    GamePlayScene() : engine_(Config()) {
        ResetDrivingTestStatics();
        engine::mediaOf(engine_);
        engine_.start();
        Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Mobile;
        SaveCar010(prefs());
        root_ = &engine_.createObject("Scene");
        // Must come before the children are made: Child() parents each object here before its
        // components are added, so they do not wake one by one.
        root_->SetActive(false);
        engine::GameObject& start = Child("CarStartPosition");
        start.transform().setPosition({0.0f, 0.6f, 0.0f});
        menu_ = &Child("MenuController").AddComponent<RecordingMenu>();
        manager_ = &Child("GamePlayManager").AddComponent<GamePlayManager>();
        manager_->carStartPositionMain = engine::handleOf(start);
        // The cast gives a handle of the base type; virtual calls through it still reach the
        // recording overrides.
        manager_->menuController = engine::handleOf(static_cast<MenuController&>(*menu_));
    }
    // The body runs before engine_ is destroyed, so the statics are reset while the scene's
    // objects still exist.
    ~GamePlayScene() { ResetDrivingTestStatics(); }
    GamePlayScene(const GamePlayScene&) = delete;
    GamePlayScene& operator=(const GamePlayScene&) = delete;

    // An object below the scene root, woken with it.
    engine::GameObject& Child(std::string name) {
        engine::GameObject& o = engine_.createObject(std::move(name));
        o.transform().setParent(&root_->transform(), false);
        return o;
    }
    void Start() { root_->SetActive(true); }

    engine::Engine& engine() { return engine_; }
    engine::Prefs& prefs() { return engine_.prefs(); }
    RecordingMenu& menu() { return *menu_; }
    GamePlayManager& manager() { return *manager_; }
    // This class never fills TheManager::refs itself, so these accessors are for use once the
    // scene is awake and the references are set.
    engine::GameObject& car() { return *TheManager::refs.carObject; }
    Kelvo_CarControllerV3& controller() { return *TheManager::refs.kelvo_controller; }
    // The cast to a reference throws std::bad_cast when the car's collision component is of
    // another type.
    CarTriggerDispatcher& dispatcher() {
        return dynamic_cast<CarTriggerDispatcher&>(*TheManager::refs.carCollision);
    }
    Kelvo_Camera& camera() { return *TheManager::refs.kelvo_camera; }

    // Game time advances by count * dt: 50 frames at the default step make 1 s.
    void frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) {
            engine_.runFrame(dt);
        }
    }
    bool Logged(std::string_view text) {
        for (const engine::LogRecord& r : engine_.log().records()) {
            if (r.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

  private:
    // Static because it runs in the initializer list, before engine_ exists. The registration is
    // appended after those of the test ground.
    static engine::EngineConfig Config() {
        engine::EngineConfig config = CarTestGroundConfig();
        config.registrations.push_back([](engine::ComponentRegistry& reg) {
            reg.add<RecordingMenu, MenuController>("RecordingMenu")
                .method("Poke", &RecordingMenu::Poke);
        });
        return config;
    }

    engine::Engine engine_;
    engine::GameObject* root_ = nullptr;
    RecordingMenu* menu_ = nullptr;
    GamePlayManager* manager_ = nullptr;
};

}  // namespace driving_test
