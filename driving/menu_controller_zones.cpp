/*
 * Reacts to the zones and pickups the car drives into. The city, offroad, airport and port methods
 * show or hide a part of the world and then choose which of four connection pieces between them
 * are visible, using the zones that are still active. Draw distance and head light range follow
 * the city alone: DisableCity can raise them and EnableCity restores them. The other methods
 * restart the car at a point, open the shop and locked map panels, and store collected cash, items
 * and diamonds for the current player.
 */
#include <string>

#include "driving/game_play_manager.h"
#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/base/format.h"
#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "platform/traffic/traffic_stand_ins.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/scene/scene_opener_button.h"
#include "state/the_manager.h"

namespace {

using Object = engine::Handle<engine::GameObject>;

// An empty handle counts as inactive, and so does an object whose parent is switched off.
bool ActiveInScene(const Object& object) {
    const engine::GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

// Outside the city the far zones show from farther away and the head lights reach farther.
constexpr float kOpenCountryLightRange = 150.0f;
// Both factors apply to defaultCameraFar, not to the current distance, so repeated zone changes do
// not add up. With a default of 1000, offroad gives 2200 and the airport 3000.
constexpr float kOffroadFarClipFactor = 2.2f;
constexpr float kAirportFarClipFactor = 3.0f;

void SetFarClip(float distance) {
    if (engine::Camera* camera = TheManager::refs.mainGamePlayCam.get()) {
        camera->farClipPlane = distance;
    }
}

void SetHeadLightRange(float range) {
    if (engine::Light* light = TheManager::refs.headLight.get()) {
        light->range = range;
    }
}

// The traffic cars follow the city, and only in traffic mode.
void ShowTrafficCars(GamePlayManager* gpm, bool shown) {
    if (!gpm || !TheManager::trafficMode) {
        return;
    }
    if (engine::GameObject* spawnerObject = gpm->trafficSpawnerObject.get()) {
        if (auto spawner = spawnerObject->component<TrafficSpawner>()) {
            SetActiveIfAny(spawner->trafficCarsParent, shown);
        }
    }
}

// A panel about to fade in starts from alpha 0, whatever its alpha tween fades.
void FadedOut(engine::GameObject& panel) {
    // The first match is used, in the order tween, widget, panel. The tween comes first because it
    // knows which of them it fades. An object with none of the three is left alone.
    if (auto tween = panel.component<engine::TweenAlpha>()) {
        tween->setValue(0.0f);
    } else if (auto widget = panel.component<engine::UiWidget>()) {
        widget->setAlpha(0.0f);
    } else if (auto group = panel.component<engine::UiPanel>()) {
        group->alpha = 0.0f;
    }
}

void ReplayAlpha(const Object& object) {
    if (engine::GameObject* o = object.get()) {
        TheManager::AlphaTweener(*o);
    }
}

}  // namespace

// Leaves the connection pieces as they are; the methods that hide a zone set them. The far
// distance and light range are restored even when there is no gameplay manager.
void MenuController::EnableCity() {
    GamePlayManager* g = gpm.get();
    if (g) {
        SetActiveIfAny(g->cityParent, true);
    }
    SetFarClip(defaultCameraFar);
    ShowTrafficCars(g, true);
    if (g) {
        SetActiveIfAny(g->cityDetailsParent, true);
    }
    SetHeadLightRange(defaultRange);
}

void MenuController::DisableCity() {
    GamePlayManager* g = gpm.get();
    // A second call while the city is already hidden does nothing, so it cannot change connections
    // that another zone has set since.
    if (!g || !ActiveInScene(g->cityParent)) {
        return;
    }
    // The three checks are independent and run in order, so where several zones are active the
    // later one decides. With offroad and airport both active, cityAirportConnection is first
    // hidden and then shown, and the far distance ends at 3 times the default instead of 2.2.
    if (ActiveInScene(g->portParent)) {
        SetActiveIfAny(g->airportOffroadConnection, false);
        SetActiveIfAny(g->cityOffroadConnection, false);
        SetActiveIfAny(g->cityAirportConnection, false);
        SetActiveIfAny(g->portCityConnection, true);
    }
    if (ActiveInScene(g->offroadParent)) {
        SetActiveIfAny(g->airportOffroadConnection, true);
        SetActiveIfAny(g->cityAirportConnection, false);
        SetActiveIfAny(g->portCityConnection, false);
        SetHeadLightRange(kOpenCountryLightRange);
        SetFarClip(defaultCameraFar * kOffroadFarClipFactor);
    }
    if (ActiveInScene(g->airportParent)) {
        SetActiveIfAny(g->airportOffroadConnection, true);
        SetActiveIfAny(g->portCityConnection, false);
        SetActiveIfAny(g->cityOffroadConnection, false);
        SetActiveIfAny(g->cityAirportConnection, true);
        SetHeadLightRange(kOpenCountryLightRange);
        SetFarClip(defaultCameraFar * kAirportFarClipFactor);
    }
    // The city goes last, once the connections that stand in for it have been chosen. If no other
    // zone is active, they stay as they were.
    SetActiveIfAny(g->cityParent, false);
    ShowTrafficCars(g, false);
    SetActiveIfAny(g->cityDetailsParent, false);
}

void MenuController::EnableOffroad() {
    GamePlayManager* g = gpm.get();
    if (!g) {
        return;
    }
    if (!g->offroadParent) {
        // Made once, on the first visit, and reused from then on.
        Object prefab = engine().resources().loadObject("Misc/OffroadParent");
        // When the template is missing the handle stays empty, so the next visit tries to load it
        // again. The connections below are still switched.
        if (engine::GameObject* p = prefab.get()) {
            g->offroadParent = engine::handleOf(engine().instantiate(*p));
        } else {
            engine().log().error("MenuController: the template \"Misc/OffroadParent\" is missing");
        }
    }
    SetActiveIfAny(g->offroadParent, true);
    SetActiveIfAny(g->portCityConnection, false);
    SetActiveIfAny(g->cityAirportConnection, false);
    SetActiveIfAny(g->cityOffroadConnection, true);
    SetActiveIfAny(g->airportOffroadConnection, true);
}

void MenuController::DisableOffroad() {
    GamePlayManager* g = gpm.get();
    if (!g || !ActiveInScene(g->offroadParent)) {
        return;
    }
    // The zone is hidden first, and the connections are then chosen from what remains.
    SetActiveIfAny(g->offroadParent, false);
    if (ActiveInScene(g->cityParent)) {
        SetActiveIfAny(g->airportOffroadConnection, false);
        SetActiveIfAny(g->portCityConnection, true);
        SetActiveIfAny(g->cityOffroadConnection, true);
        SetActiveIfAny(g->cityAirportConnection, true);
    }
    // Runs after the city check and overrides it. With city and airport both active,
    // airportOffroadConnection ends up shown and cityOffroadConnection hidden, while
    // portCityConnection keeps the city's choice and stays shown.
    if (ActiveInScene(g->airportParent)) {
        SetActiveIfAny(g->airportOffroadConnection, true);
        SetActiveIfAny(g->cityAirportConnection, true);
        SetActiveIfAny(g->cityOffroadConnection, false);
    }
}

// Changes neither draw distance nor light range: those are raised when the city is hidden while
// the airport is active.
void MenuController::EnableAirport() {
    GamePlayManager* g = gpm.get();
    if (!g) {
        return;
    }
    SetActiveIfAny(g->airportParent, true);
    SetActiveIfAny(g->portCityConnection, false);
    SetActiveIfAny(g->cityOffroadConnection, false);
    SetActiveIfAny(g->airportOffroadConnection, true);
    SetActiveIfAny(g->cityAirportConnection, true);
}

void MenuController::DisableAirport() {
    GamePlayManager* g = gpm.get();
    if (!g || !ActiveInScene(g->airportParent)) {
        return;
    }
    SetActiveIfAny(g->airportParent, false);
    if (ActiveInScene(g->cityParent)) {
        SetActiveIfAny(g->airportOffroadConnection, false);
        SetActiveIfAny(g->portCityConnection, true);
        SetActiveIfAny(g->cityOffroadConnection, true);
    }
    // Has the last word when the city is active too: airportOffroadConnection, just hidden for the
    // city, is shown again, and cityAirportConnection is hidden.
    if (ActiveInScene(g->offroadParent)) {
        SetActiveIfAny(g->airportOffroadConnection, true);
        SetActiveIfAny(g->cityAirportConnection, false);
        SetActiveIfAny(g->cityOffroadConnection, true);
    }
}

// The connections are not touched here. They change for the port when DisableCity finds it active.
void MenuController::EnablePort() {
    if (GamePlayManager* g = gpm.get()) {
        SetActiveIfAny(g->portParent, true);
    }
}

void MenuController::DisablePort() {
    GamePlayManager* g = gpm.get();
    if (!g || !ActiveInScene(g->portParent)) {
        return;
    }
    SetActiveIfAny(g->portParent, false);
    // These three are shown without looking at which zones are active, unlike in the other methods
    // that hide a zone. airportOffroadConnection keeps its state.
    SetActiveIfAny(g->cityOffroadConnection, true);
    SetActiveIfAny(g->cityAirportConnection, true);
    SetActiveIfAny(g->portCityConnection, true);
}

void MenuController::AudioReverbZoneEnter() {
    SetActiveIfAny(audioReverbZone, true);
}

void MenuController::AudioReverbZoneExit() {
    SetActiveIfAny(audioReverbZone, false);
}

// The strength of the impact is not used: a light and a heavy crash both lead to a random voice
// clip.
void MenuController::CrashedCar(float /*impact*/) {
    PlayCrashHuman();
}

void MenuController::PlayCrashHuman() {
    engine::AudioSource* source = effectAudioSource.get();
    // The list is filled in Awake. If it is empty there is no valid index to pick, so the method
    // stops before drawing one.
    if (!source || crashHumanClips.empty()) {
        return;
    }
    const int count = static_cast<int>(crashHumanClips.size());
    source->playOneShot(crashHumanClips[engine().random().range(0, count)]);
}

void MenuController::RestartZone(engine::Handle<engine::GameObject> point) {
    StartRoutine(RestartZoneCar(point));
}

// Works in two halves around a wait of one second: first the screen fades and the car is slowed,
// then it is moved and restarted. The point is held by value as a handle, since it must still be
// usable after the wait and may have gone by then.
engine::Routine MenuController::RestartZoneCar(engine::Handle<engine::GameObject> point) {
    SetActiveIfAny(faderpanel, true);
    ReplayAlpha(faderEvent);
    Kelvo_CarControllerV3* car = kelvoController.get();
    engine::physics::Rigidbody* body = car ? car->rigid.get() : nullptr;
    if (car) {
        car->KillEngine();
    }
    if (body) {
        // The car keeps a sixth of its speed, so 30 becomes 5. With gravity off it glides through
        // the fade instead of falling further.
        body->body().setVelocity(body->body().velocity() / 6.0f);
        body->body().setUseGravity(false);
    }

    co_await engine::WaitForSeconds{1.0f};

    // Both pointers are fetched again because the car or its body may have been destroyed during
    // the wait.
    car = kelvoController.get();
    body = car ? car->rigid.get() : nullptr;
    if (body) {
        body->body().setUseGravity(true);
    }
    UseTPSCamera();
    if (car) {
        car->StartEngine();
    }
    engine::GameObject* target = point.get();
    engine::GameObject* carObject = TheManager::refs.carObject.get();
    if (target && carObject) {
        const engine::Transform& at = target->transform();
        // Placed 3 units above the point with the point's full rotation, whereas
        // ResetCarTOStartPoint uses its exact position and heading alone.
        carObject->transform().setPositionAndRotation(at.position() + engine::Vector3{0, 3, 0},
                                                      at.rotation());
    }
    if (body) {
        // Clears the speed left over from the glide once the car is in place, so it does not carry
        // on from the new position.
        body->body().setVelocity({});
        body->body().setAngularVelocity({});
    }
}

void MenuController::ShopTrigger(std::string shopName, bool entering) {
    if (!entering) {
        SetActiveIfAny(shopEnterParent, false);
        return;
    }
    if (SceneOpenerButton* opener = shopEnterButtonOpener.get()) {
        // The shop name is also the name of the scene the button opens, so the trigger must pass a
        // real scene name. It is set for names missing from the table below as well.
        opener->sceneName = shopName;
    }
    struct ShopText {
        const char* name;
        const char* title;
        const char* description;
    };
    // Names are compared exactly, including upper and lower case. A name that is not listed leaves
    // the title and description of the previous shop, so a new shop needs a row here.
    static constexpr ShopText kShops[] = {
        {"TuningShop", "TUNING SHOP", "Enter to install better car parts."},
        {"CarShop", "CAR SHOP", "Enter to buy a new car."},
    };
    for (const ShopText& shop : kShops) {
        if (shopName == shop.name) {
            if (engine::UiLabel* title = shopEnterTitle.get()) {
                title->text = shop.title;
            }
            if (engine::UiLabel* description = shopEnterDescriptionLabel.get()) {
                description->text = shop.description;
            }
        }
    }
    if (engine::GameObject* panel = shopEnterParent.get()) {
        // The panel is made transparent and its tweens are started before it is shown; otherwise
        // it could appear at full strength for a moment.
        FadedOut(*panel);
        TheManager::AlphaTweener(*panel);
        if (engine::GameObject* pivot = shopEnterPivot.get()) {
            TheManager::PositionTweener(*pivot);
        }
        panel->SetActive(true);
    }
}

void MenuController::GeneralCash(int amount) {
    if (engine::UiLabel* label = generalCashLabel.get()) {
        // Shows the amount collected, not the new total. With 2000 stored and an amount of 500,
        // the label gets 500 and the stored cash becomes 2500.
        label->text = engine::formatNumber(static_cast<std::int64_t>(amount), "n0");
    }
    SetActiveIfAny(generalCashParent, true);
    if (engine::GameObject* pivot = generalCashPivot.get()) {
        TheManager::PositionTweener(*pivot);
        TheManager::AlphaTweener(*pivot);
    }
    // The points are the same for every pickup, whatever its amount.
    TheManager::AddLevelPoints(10.0f);
    engine::Prefs& prefs = engine().prefs();
    const int cash = GetPref(prefs, PrefKeys::Cash, TheManager::currentPlayerName) + amount;
    SetPref(prefs, PrefKeys::Cash, cash, TheManager::currentPlayerName);
    // Called after the new total is stored, so anything that reads the setting from here on gets
    // the new value.
    CashUpdate();
}

// Stores a flag of 1 under a key made from player, type and ID. Collecting the same item again
// writes the same 1, so this is a record and not a count. Just the map type has a panel of its
// own.
void MenuController::GeneralItem(std::string itemType, std::string itemID) {
    engine().prefs().setInt(
        PrefKeys::ItemCollected(TheManager::currentPlayerName, itemType, itemID), 1);
    if (itemType == "CollectibleMap") {
        MapCollected();
    }
}

void MenuController::MapCollected() {
    engine::GameObject* panel = mapCollectedParent.get();
    if (!panel) {
        return;
    }
    // The order matters as in ShopTrigger: transparent first, then visible, so that the fade
    // starts from nothing.
    FadedOut(*panel);
    panel->SetActive(true);
    TheManager::AlphaTweener(*panel);
    if (engine::GameObject* background = mapCollectedBackground.get()) {
        TheManager::ScaleTweener(*background);
    }
}

// Raises the player's diamond count and marks this diamond as collected. The mark is not checked
// here, so the caller must call this once per diamond.
void MenuController::DiamondCollect(std::string diamondID) {
    engine::Prefs& prefs = engine().prefs();
    const std::string& player = TheManager::currentPlayerName;
    SetPref(prefs, PrefKeys::Diamond, GetPref(prefs, PrefKeys::Diamond, player) + 1, player);
    prefs.setInt(PrefKeys::DiamondCollected(player, diamondID), 1);
    SetActiveIfAny(diamondCollectParent, true);
    if (engine::GameObject* pivot = diamondCollectPivot.get()) {
        TheManager::RotationTweener(*pivot);
        TheManager::AlphaTweener(*pivot);
    }
    if (engine::GameObject* vortex = diamondVortex.get()) {
        TheManager::AlphaTweener(*vortex);
        TheManager::ScaleTweener(*vortex);
        TheManager::RotationTweener(*vortex);
    }
    TheManager::AddLevelPoints(100.0f);
    // The panel hides itself after 3 seconds through DisableDiamond, which is looked up by name.
    Invoke("DisableDiamond", 3.0f);
}

void MenuController::LockedMapInfo(std::string mapName) {
    static constexpr const char* kComingSoon =
        "  New maps are coming soon! Wait for the next update!";
    static constexpr const char* kBuyACar =
        "  You need to buy a car to explore the rest of the world! Complete the available "
        "challenges and drive to the CAR SHOP. Remember, you are driving your TEST car right now!";
    if (engine::UiLabel* info = lockedMapInfo.get()) {
        // The map name selects the text and must match exactly. For any other name the description
        // keeps its last text, while the title below is still replaced.
        if (mapName == "PORT" || mapName == "COUNTRYSIDE") {
            info->text = kComingSoon;
        } else if (mapName == "BUY A CAR") {
            info->text = kBuyACar;
        }
    }
    if (engine::UiLabel* title = lockedMapTitle.get()) {
        title->text = mapName;
    }
    if (engine::GameObject* panel = lockedMapParent.get()) {
        TheManager::AlphaTweener(*panel);
        panel->SetActive(true);
    }
}

void MenuController::DisableLockedMapInfo() {
    SetActiveIfAny(lockedMapParent, false);
}
