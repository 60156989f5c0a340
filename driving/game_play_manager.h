#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Camera;
class Component;
class GameObject;
}  // namespace engine

class Kelvo_Camera;
class Kelvo_CarControllerV3;
class MenuController;
class TrafficSystem;
class TrafficSpawner;
class TrafficVehicleCount;

// Set-up of a driving scene: marks it as the driving scene, has the player car built,
// publishes the scene's camera and controller, places the cash pickups and, after a delay,
// caps the frame rate and starts the traffic. Runs before the scene's controller, which
// reads the car built here.
class GamePlayManager : public engine::Component {
  public:
    using Object = engine::Handle<engine::GameObject>;

    // Car start.
    Object carStartPositionMain;
    engine::Handle<Kelvo_CarControllerV3> kelvo_controller;
    engine::Handle<Kelvo_Camera> kelvo_Camera;
    engine::Handle<engine::Camera> camera;

    // Traffic.
    engine::Handle<TrafficSystem> trafficComponent;
    Object trafficSpawnerObject;
    engine::Handle<TrafficVehicleCount> trafficManager;

    // Scene roots.
    engine::Handle<MenuController> menuController;
    Object eventsParent;
    Object detailAreasParent;
    Object detailAreas;
    Object cashParents;
    Object cashParent;

    // Zone roots.
    Object cityParent;
    Object offroadParent;
    Object airportParent;
    Object portParent;
    Object cityAirportConnection;
    Object cityOffroadConnection;
    Object airportOffroadConnection;
    Object portCityConnection;
    Object cityDetailsParent;

    // Day and night.
    Object directionalLight;
    Object directinalLightLensFlare;
    Object todSky;  // the sky package's object; only the pause settings read it
    Object todTime;
    Object nightTime;
    Object nightObjects;
    Object mainBuildingAtlasNight;
    Object mainBuildingAtlasDay;
    Object mainBuildingMaterial;
    Object uiroot;

    void Awake() override;
    void init();
    void SetFrameRate(int framesPerSecond);
};
