/*
 * Builds a small driving scene in code and offers the steps that the event tests share. The
 * constructor starts the engine, builds the objects under a switched-off root, connects the menu
 * and the manager to them, and only then switches the root on. A test then adds a starter, runs it
 * through the offer, the bet and the start, and moves time on in fixed frames. State is read back
 * through the accessors, some of which go through the static TheManager::refs. That shared state
 * is why the statics are reset both before a scene is built and when it ends.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "driving/car_trigger_dispatcher.h"
#include "driving/events/event_properties.h"
#include "driving/events/timer_object.h"
#include "driving/game_play_manager.h"
#include "driving/menu_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/media.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/collider_components.h"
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

// The car test ground with a driving scene built in code around the real controller, the
// event widgets the checks read, and the event templates of tests/data/car/resources/Events.
// Frames are 0.02 s of real time, so a frame's game time is 0.02 s times the time scale.
class EventScene {
  public:
    static constexpr float kFrame = 0.02f;

    EventScene() : engine_(CarTestGroundConfig()) {
        // This has to come first: statics left by an earlier test would otherwise be seen by the
        // engine and the components as they start.
        ResetDrivingTestStatics();
        engine::mediaOf(engine_);
        engine_.start();
        Kelvo_Settings::Instance()->controllerType = Kelvo_Settings::ControllerType::Mobile;
        SaveCar010(prefs());
        root_ = &engine_.createObject("Scene");
        // Under an inactive root, components can be added and connected in any order. They start
        // when the root is switched on below, and by then the menu, the manager and the widgets
        // know each other.
        root_->SetActive(false);
        engine::GameObject& start = Child("CarStartPosition");
        start.transform().setPosition({0.0f, 0.6f, -150.0f});
        engine::GameObject& menuObject = Child("MenuController");
        menu_ = &menuObject.AddComponent<MenuController>();
        menu_->effectAudioSource = engine::handleOf(menuObject.AddComponent<engine::AudioSource>());
        manager_ = &Child("GamePlayManager").AddComponent<GamePlayManager>();
        manager_->carStartPositionMain = engine::handleOf(start);
        manager_->menuController = engine::handleOf(*menu_);
        manager_->eventsParent = engine::handleOf(Child("Events"));
        manager_->detailAreasParent = engine::handleOf(Child("DetailAreas"));
        Widgets();
        root_->SetActive(true);
        // One frame lets the scene finish starting, so a test finds the car and the controller in
        // place.
        frames(1);
    }
    // The body runs before the members are destroyed, so the statics are reset while the engine
    // and its objects still exist.
    ~EventScene() { ResetDrivingTestStatics(); }
    // A copy would keep raw pointers into the engine of the first scene.
    EventScene(const EventScene&) = delete;
    EventScene& operator=(const EventScene&) = delete;

    // Without a parent the object goes under the scene root, so root_ must be set before the first
    // call.
    engine::GameObject& Child(std::string name, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = engine_.createObject(std::move(name));
        o.transform().setParent(&(parent ? *parent : *root_).transform(), false);
        return o;
    }
    // Needs ui_ to be set. With a null ui_ the widget would end up directly under the scene root,
    // because Child takes null to mean the root.
    template <class T>
    engine::Handle<T> Widget(std::string name) {
        engine::GameObject& o = Child(std::move(name), ui_);
        return engine::handleOf(o.AddComponent<T>());
    }
    // Panels start hidden unless told otherwise, so a panel that a test finds shown was shown by
    // the menu.
    engine::Handle<engine::GameObject> Panel(std::string name, bool active = false) {
        engine::GameObject& o = Child(std::move(name), ui_);
        o.SetActive(active);
        return engine::handleOf(o);
    }

    // A starter under the events root: a parent whose child trigger carries the event.
    EventProperties& Starter(const std::string& type, const std::string& no, float time,
                             int lap = 0, int winCash = 1500, int loseCash = 500) {
        // The name joins type and number, as in TimeTrial_1, and a test finds the starter's
        // replacement by that same name. The returned event sits on the child, so its parent is
        // the starter itself.
        engine::GameObject& parent = Child(type + "_" + no, &*manager_->eventsParent);
        // The car starts at z = -150, which is 50 away and well outside the box, so it does not
        // set off the trigger by itself.
        parent.transform().setPosition({0.0f, 0.0f, -100.0f});
        engine::GameObject& trigger = Child("Trigger", &parent);
        trigger.setTag("event");
        auto& box = trigger.AddComponent<engine::physics::BoxCollider>();
        box.isTrigger = true;
        // With its centre 2 up and a height of 4, the box stands on the ground and reaches from 0
        // to 4.
        box.center = {0.0f, 2.0f, 0.0f};
        box.size = {8.0f, 4.0f, 8.0f};
        auto& event = trigger.AddComponent<EventProperties>();
        event.eventType = type;
        event.eventNo = no;
        event.time = time;
        event.lap = lap;
        event.winCash = winCash;
        event.loseCash = loseCash;
        return event;
    }

    // Enters the starter, opens the bet and starts; returns after the loading second.
    void StartThrough(EventProperties& event) {
        menu_->eventProperties = engine::handleOf(event);
        menu_->ActivateEventTriggerParent();
        menu_->ActivateAcceptBetParent();
        menu_->StartEvent();
        realSeconds(1.0f);
    }
    // Start, loading and count-down: returns in the frame after "GO!".
    void StartAndRelease(EventProperties& event) {
        StartThrough(event);
        // The "GO!" comes 3.5 seconds into the count-down, which is 175 frames. Before that the
        // car cannot be controlled.
        seconds(3.5f);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.runFrame(kFrame);
        }
    }
    // Frames of real time (each 0.02 s), as many as the span needs.
    void realSeconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
    // Game seconds at time scale 1.
    void seconds(float s) { realSeconds(s); }

    engine::Engine& engine() { return engine_; }
    engine::Prefs& prefs() { return engine_.prefs(); }
    MenuController& menu() { return *menu_; }
    GamePlayManager& manager() { return *manager_; }
    // This accessor and the next three read the static refs at each call and follow them if they
    // change. They are of use only once the scene has started.
    engine::GameObject& car() { return *TheManager::refs.carObject; }
    Kelvo_CarControllerV3& controller() { return *TheManager::refs.kelvo_controller; }
    Kelvo_Camera& camera() { return *TheManager::refs.kelvo_camera; }
    CarTriggerDispatcher& dispatcher() {
        // A cast to a reference throws if the object is of another type, so a wrong set-up fails
        // here and not later in a test.
        return dynamic_cast<CarTriggerDispatcher&>(*TheManager::refs.carCollision);
    }
    float timeScale() { return engine_.time().timeScale(); }
    int Pref(const IntPref& pref) { return GetPref(prefs(), pref); }
    bool LoggedError(std::string_view text) {
        return engine_.log().containsSubstring(engine::LogLevel::Error, text);
    }
    // Copies the clips in the order in which the source lists its one-shots, and the tests take
    // the last as the latest. The entries are shared pointers, so comparing one with a loaded
    // resource asks whether it is the same object and not whether the sound is equal.
    std::vector<std::shared_ptr<engine::AudioClip>> clips() {
        std::vector<std::shared_ptr<engine::AudioClip>> out;
        for (const auto& shot : menu_->effectAudioSource->oneShots()) {
            out.push_back(shot.clip);
        }
        return out;
    }

  private:
    // Fills the menu's fields while the root is still inactive, so the menu finds them when it
    // starts. The object names are only labels, as the tests reach the widgets through the menu's
    // fields. A test that reads a further widget needs it added here, or its handle stays empty.
    void Widgets() {
        ui_ = &Child("UI");
        MenuController& m = *menu_;
        m.currentDashboardTitleLabel = Widget<engine::UiLabel>("DashboardTitle");
        m.timeTrialTimerLabel = Widget<engine::UiLabel>("TimeTrialTimer");
        m.streetShowTimerLabel = Widget<engine::UiLabel>("StreetShowTimer");
        m.driftExtremeTimerLabel = Widget<engine::UiLabel>("DriftTimer");
        m.completedCheckpointLabel = Widget<engine::UiLabel>("Completed");
        m.totalCheckpointLabel = Widget<engine::UiLabel>("Total");
        m.currentLapLabel = Widget<engine::UiLabel>("CurrentLap");
        m.totalLapLabel = Widget<engine::UiLabel>("TotalLap");
        m.parkourCompleted = Widget<engine::UiLabel>("ParkourCompleted");
        m.driftCurrentCheckpointLabel = Widget<engine::UiLabel>("DriftCurrent");
        m.smashPointLabel = Widget<engine::UiLabel>("SmashPopup");
        m.streetShowCurrentPointsLabel = Widget<engine::UiLabel>("SmashCurrent");
        m.driftExtremeCurrentPointsLabel = Widget<engine::UiLabel>("DriftPoints");
        m.acceptLoseCashLabel = Widget<engine::UiLabel>("LoseCash");
        m.rewardedVideoBetLabel = Widget<engine::UiLabel>("VideoLabel");
        m.acceptBetTipLabel = Widget<engine::UiLabel>("Tip");
        m.extraTimeLabel = Widget<engine::UiLabel>("ExtraTime");
        m.tooSlowRequiredSpeedLabel = Widget<engine::UiLabel>("TooSlowRequired");
        m.tooSlowCapturedSpeedLabel = Widget<engine::UiLabel>("TooSlowCaptured");
        m.starterWaitLabel = Widget<engine::Text>("StarterWaitLabel");
        m.eventTitleLabel = Widget<engine::Text>("EventTitle");
        m.acceptWinCashLabel = Widget<engine::Text>("WinCash");
        m.finishedCashLabel = Widget<engine::Text>("FinishedCash");
        m.cashLabel = Widget<engine::Text>("Cash");
        m.diamondLabel = Widget<engine::Text>("Diamond");
        m.speedCamCapturedCashLabel = Widget<engine::Text>("CapturedCash");
        m.speedCapturedSpeedLabel = Widget<engine::Text>("CapturedSpeed");
        m.extraTimeTimeLabel = Widget<engine::Text>("ExtraTimeTime");
        m.extraTimeTrialDiamondLabel = Widget<engine::Text>("ExtraTimeDiamond");
        m.streetShowSlider = Widget<engine::UiSlider>("SmashSlider");
        m.driftExtremeSlider = Widget<engine::UiSlider>("DriftSlider");
        m.doubleDriftSlider = Widget<engine::UiSlider>("DoubleDriftSlider");
        m.acceptButton = Widget<engine::UiButton>("Accept");
        m.cancelBetButton = Widget<engine::UiButton>("CancelBet");
        m.rewardedVideoButtonBet = Widget<engine::UiButton>("VideoBet");
        m.starterWaitParent = Panel("StarterWait");
        m.finishedParent = Panel("Finished");
        m.eventFailedParent = Panel("Failed");
        m.finalButtonsParent = Panel("FinalButtons");
        m.continueButtonWidgetObject = Panel("Continue");
        // The only panel that starts shown, as it belongs to normal driving. Tests check that it
        // is shown again once an event or a bet is over.
        m.gamePlayParent = Panel("GamePlay", true);
        m.topBarParent = Panel("TopBar");
        m.pauseParent = Panel("Pause");
        m.eventTriggerParent = Panel("Offer");
        m.acceptBetParent = Panel("Bet");
        m.timeTrialDashboardParent = Panel("TimeTrialDashboard");
        m.extraTimeTrialButton = Panel("ExtraTimeButton");
        m.doubleDriftButton = Panel("DoubleDriftButton");
        m.doubleDriftParent = Panel("DoubleDrift");
        m.smashPointParent = Panel("SmashPoint");
        m.speedCapturedParent = Panel("Captured");
        m.tooSlowParent = Panel("TooSlow");
        m.gravityEffect = Panel("GravityEffect");
        m.leaveEventButton = Panel("Leave");
    }

    // The engine owns the objects, and the pointers below only refer to objects inside it.
    engine::Engine engine_;
    engine::GameObject* root_ = nullptr;
    engine::GameObject* ui_ = nullptr;
    MenuController* menu_ = nullptr;
    GamePlayManager* manager_ = nullptr;
};

}  // namespace driving_test
