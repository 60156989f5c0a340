/*
 * Sets up the driving scene: it resets the shared mode flags, builds the car and publishes the
 * camera, menu and event parent through TheManager for other code to use. Awake does this in one
 * pass, and init follows later to set the frame rate and start the traffic.
 */
#include "driving/game_play_manager.h"

#include "driving/event_markers.h"
#include "driving/menu_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "platform/device_services.h"
#include "platform/traffic/traffic_stand_ins.h"
#include "state/car/kelvo_camera.h"
#include "state/car/required_template.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

void GamePlayManager::Awake() {
    engine::Engine& e = engine();
    // Scheduled before the early return below, so init runs even when no car is built.
    Invoke("init", 1.5f);

    TheManager::currentScene = "Gameplay";
    TheManager::menu = false;
    TheManager::driftExtremeMode = false;
    TheManager::driftMode = false;

    const int visits = GetPref(e.prefs(), PrefKeys::FreeroamOpenedCountForAd) + 1;
    SetPref(e.prefs(), PrefKeys::FreeroamOpenedCountForAd, visits);
    // The scene's controller has not published itself yet: ask the one the scene names.
    if (visits == 4 && menuController) {
        menuController->AskRewarded();
    }

    // Time scale outlives a scene's own objects, so a paused or slowed value must not carry over.
    e.time().setTimeScale(1.0f);
    e.log().info(TheManager::currentCarID + "-_Sfsnf" + GetPref(e.prefs(), PrefKeys::CurrentCarID));

    engine::GameObject* start = carStartPositionMain.get();
    if (!start) {
        e.log().error("GamePlayManager: no car start position; the car is not built");
        // Leaves before the camera, menu and event parent are published.
        return;
    }
    TheManager::CreateCarForGamePlay(start->transform());
    // The references here and below are read after the car is created, so they belong to the new
    // car.
    kelvo_controller = TheManager::refs.kelvo_controller;
    TheManager::EnableCarSounds(true);

    kelvo_Camera = TheManager::refs.kelvo_camera;
    if (kelvo_Camera) {
        // One static handle serves every icon rotator, so it is set again for each new camera.
        EventIconRotator::ct = engine::handleOf(kelvo_Camera->transform());
    }
    TheManager::refs.currentEventParent = eventsParent;

    cashParent = engine::handleOf(e.instantiate(RequiredTemplate(e, "CashParents/0"),
                                                engine::Vector3{}, engine::Quaternion::identity()));

    // The lens is looked up among the camera rig's children; without a rig an empty handle is
    // published.
    camera = kelvo_Camera ? kelvo_Camera->gameObject().componentInChildren<engine::Camera>()
                          : engine::Handle<engine::Camera>{};
    TheManager::refs.mainGamePlayCam = camera;
    TheManager::refs.menuController = menuController;
    if (menuController) {
        menuController->gpm = engine::handleOf(*this);
    }
    if (camera) {
        TheManager::refs.cameraPosition = engine::handleOf(camera->transform());
    }
}

void GamePlayManager::init() {
    SetFrameRate(60);
    if (TrafficSystem* traffic = trafficComponent.get()) {
        if (kelvo_Camera) {
            // The traffic is given the camera's transform as the player, before it starts.
            traffic->SetPlayer(engine::handleOf(kelvo_Camera->transform()));
        }
        traffic->StartTraffic();
    }
}

void GamePlayManager::SetFrameRate(int framesPerSecond) {
    platform::SetTargetFrameRate(engine().time(), framesPerSecond);
    engine().log().info("SETTING FRAMERATE");
}
