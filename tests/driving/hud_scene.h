/*
 * Lays out a heads-up display over the driving scene, wires it to the components under test and
 * gives tests direct pointers to them. The constructor builds everything below the sleeping root
 * of GamePlayScene, so each field is filled before Start() wakes the scene and runs the first
 * frames. Small private helpers create child objects and set their rectangles. Weather and ads are
 * optional extras a test adds itself; AddWeather() needs the camera reference, so it belongs after
 * Start().
 */
#pragma once

#include <string>
#include <vector>

#include "driving/hud/drift_calculator.h"
#include "driving/hud/settings_manager.h"
#include "driving/hud/ui_handler.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/canvas/canvas.h"
#include "platform/traffic/traffic_stand_ins.h"
#include "services/ads/ad_controller.h"
#include "state/car/car_nos.h"
#include "state/car/weather_handler.h"
#include "tests/driving/game_play_scene.h"
#include "tests/services/services_fixture.h"

namespace driving_test {

// The driving scene of GamePlayScene with the canvas display laid out on the 1920x1080
// headless screen: the display with its drift meter, the settings panel with three quality and
// three control buttons, and the traffic count the quality sets. Call Start() to wake it.
class HudScene {
  public:
    HudScene() {
        engine::GameObject& canvas = scene.Child("Canvas");
        canvas.AddComponent<engine::Canvas>();
        Stretch(canvas.AddComponent<engine::RectTransform>());

        engine::GameObject& display = Under(canvas, "Display");
        Stretch(display.AddComponent<engine::RectTransform>());
        // The display and its drift meter share one object, so hiding that object stops the
        // display of both.
        ui = &display.AddComponent<UI_Handler>();
        meter = &display.AddComponent<DriftCalculator>();
        ui->HomeSceneName = "MainMenuGarage";
        ui->CashText = Label(display, "CashText", {1, 1}, {-200, -60});
        ui->CarHealthText = Label(display, "HealthText", {0, 1}, {200, -60});
        ui->NosCount_txt = Label(display, "NosCountText", {1, 0}, {-200, 260});
        ui->NosRewardedBtn = engine::handleOf(Under(display, "NosRewardedBtn"));
        ui->NOSActivateBtn = engine::handleOf(Under(display, "NOSActivateBtn"));
        ui->RepairCarScreen = engine::handleOf(Under(display, "RepairCarScreen"));
        // The screen is hidden by its own flag, so waking the root does not show it; PauseSettings
        // and DriftBar are treated alike.
        ui->RepairCarScreen->SetActive(false);
        engine::GameObject& repair = Under(display, "RepairCarButton");
        Under(repair, "Marker");
        ui->RepairCarButton = engine::handleOf(repair.AddComponent<engine::Button>());
        engine::GameObject& pause = Under(display, "PauseSettings");
        pause.SetActive(false);
        ui->Pause_SettingsScreen = engine::handleOf(pause);

        engine::GameObject& bar = Under(display, "DriftBar");
        // On a 1920x1080 parent the anchor {0.5, 0.8} is the point (960, 864), measured from the
        // bottom left.
        Place(bar.AddComponent<engine::RectTransform>(), {0.5f, 0.8f}, {0, 0}, {400, 120});
        bar.SetActive(false);
        meter->driftBar = engine::handleOf(bar);
        // The text is a child of the bar, so it is hidden and shown with it.
        meter->driftText = Label(bar, "DriftText", {0.5f, 0.5f}, {0, 0});
        engine::GameObject& target = Under(display, "CashTarget");
        // Same anchor and offset as CashText, so the target lies where the cash label is.
        meter->cashTargetUI = engine::handleOf(
            Place(target.AddComponent<engine::RectTransform>(), {1, 1}, {-200, -60}, {200, 80}));
        engine::GameObject& poolParent = Under(display, "IconPool");
        meter->poolParent =
            engine::handleOf(Stretch(poolParent.AddComponent<engine::RectTransform>()));
        engine::GameObject& icon = Under(display, "CashIcon");
        Place(icon.AddComponent<engine::RectTransform>(), {0.5f, 0.5f}, {0, 0}, {48, 48});
        icon.AddComponent<engine::CanvasGroup>();
        icon.AddComponent<engine::Text>();
        // The icon is a template for the meter's pool; switched off, it does not appear as an
        // extra icon itself.
        icon.SetActive(false);
        meter->cashIconPrefab = engine::handleOf(icon);

        engine::GameObject& settingsObject = Under(canvas, "Settings");
        settings = &settingsObject.AddComponent<SettingsManager>();
        settings->IsGamePlay = true;
        // Position in the list identifies the button: Low is 0, Medium 1 and High 2. The control
        // buttons below follow the same scheme, with Arrows at 0.
        for (const char* name : {"Low", "Medium", "High"}) {
            settings->SelectedQualityBtn.push_back(engine::handleOf(Button(settingsObject, name)));
        }
        for (const char* name : {"Arrows", "Wheel", "Tilt"}) {
            settings->SelectedControlsBtn.push_back(engine::handleOf(Button(settingsObject, name)));
        }

        traffic = &scene.Child("Traffic").AddComponent<TrafficVehicleCount>();
        // Linked before the scene wakes, so the manager already has the traffic count when it
        // starts.
        scene.manager().trafficManager = engine::handleOf(*traffic);
    }

    // Wakes the scene, lets the display start and the meter make its pool (1 s of game time).
    void Start() {
        scene.Start();
        scene.frames(60);
    }

    // Three weather effects under the chase rig (the rig's own when its template has them).
    WeatherHandler& AddWeather() {
        engine::GameObject& rig = TheManager::refs.kelvo_camera->gameObject();
        if (auto own = rig.componentInChildren<WeatherHandler>(true)) {
            return *own;
        }
        engine::GameObject& object = Under(rig, "Weather");
        auto& weather = object.AddComponent<WeatherHandler>();
        for (const char* name : {"Rain", "Snow", "Fog"}) {
            weather.WeatherParticles.push_back(engine::handleOf(Under(object, name)));
        }
        return weather;
    }
    // Counts each effect's own flag and ignores its parents, so an effect switched on below a
    // hidden rig still counts.
    int VisibleWeather(const WeatherHandler& weather) const {
        int shown = 0;
        for (const auto& effect : weather.WeatherParticles) {
            shown += effect->activeSelf() ? 1 : 0;
        }
        return shown;
    }

    // The object is created outside the scene root, so it does not wait for Start(). The log
    // pointer is set before the controller is published through the static instance, so calls
    // arriving that way have a log to write to.
    services_test::RecordingAdController& AddAds() {
        auto& ads =
            scene.engine().createObject("Ads").AddComponent<services_test::RecordingAdController>();
        ads.calls = &adCalls;
        AdController::instance = engine::handleOf<AdController>(ads);
        return ads;
    }

    engine::Engine& engine() { return scene.engine(); }
    engine::Prefs& prefs() { return scene.prefs(); }
    // Reads the stored balance, not the number CashText shows.
    int Cash() { return GetPref(prefs(), PrefKeys::Cash); }

    // Declared first because the constructor builds the rest of the display inside this scene. The
    // pointers below refer to components living in its engine and own nothing.
    GamePlayScene scene;
    UI_Handler* ui = nullptr;
    DriftCalculator* meter = nullptr;
    SettingsManager* settings = nullptr;
    TrafficVehicleCount* traffic = nullptr;
    services_test::CallLog adCalls;

  private:
    // With false, the new object keeps its local values under the parent instead of its world
    // placement.
    engine::GameObject& Under(engine::GameObject& parent, std::string name) {
        engine::GameObject& o = scene.engine().createObject(std::move(name));
        o.transform().setParent(&parent.transform(), false);
        return o;
    }
    // Anchors on opposite corners with a zero sizeDelta make the rectangle as large as its parent.
    static engine::RectTransform& Stretch(engine::RectTransform& rect) {
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        return rect;
    }
    // Both anchors meet in one point, so sizeDelta is the full size and position is the offset
    // from that point. CashText, with anchor {1, 1} and offset {-200, -60}, has its pivot at
    // (1720, 1020) in a 1920x1080 parent.
    static engine::RectTransform& Place(engine::RectTransform& rect, engine::Vector2 anchor,
                                        engine::Vector2 position, engine::Vector2 size) {
        rect.anchorMin = anchor;
        rect.anchorMax = anchor;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return rect;
    }
    engine::Handle<engine::Text> Label(engine::GameObject& parent, std::string name,
                                       engine::Vector2 anchor, engine::Vector2 position) {
        engine::GameObject& o = Under(parent, std::move(name));
        Place(o.AddComponent<engine::RectTransform>(), anchor, position, {300, 60});
        return engine::handleOf(o.AddComponent<engine::Text>());
    }
    // Makes a plain object without a button component; its first child, "Marker", can be switched
    // on and off to show the selection.
    engine::GameObject& Button(engine::GameObject& parent, std::string name) {
        engine::GameObject& o = Under(parent, std::move(name));
        Under(o, "Marker");
        return o;
    }
};

}  // namespace driving_test
