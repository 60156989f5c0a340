#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Stand-ins for the traffic package placed in the driving maps: the interface the game calls,
// with every call recorded for tests and scripts. No traffic cars drive yet.

// The scene's traffic system: it is handed the player and started.
class TrafficSystem : public engine::Component {
  public:
    void SetPlayer(const engine::Handle<engine::Transform>& playerTransform);
    void StartTraffic();

    engine::Handle<engine::Transform> player;
    bool started = false;
    int startCount = 0;
};

// The spawner; its cars live below `trafficCarsParent`, which the game shows and hides.
class TrafficSpawner : public engine::Component {
  public:
    void ShowTrafficCars(bool shown);

    engine::Handle<engine::GameObject> trafficCarsParent;
};

// How many traffic cars the system keeps around the player (the quality setting writes it).
class TrafficVehicleCount : public engine::Component {
  public:
    void SetVehicleCount(int count);

    int vehicleCount = 10;
};
