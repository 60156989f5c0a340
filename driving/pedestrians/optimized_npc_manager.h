#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Keeps a fixed pool of pedestrians around the player car: made once at the first enable,
// and twice a second the far ones are retired and idle ones placed on the navigation mesh in
// a ring around the car. No pedestrian is created or destroyed during play.
class OptimizedNPCManager : public engine::Component {
  public:
    std::vector<engine::Handle<engine::GameObject>> npcPrefabs;
    int maxActiveNPCs = 15;
    float minSpawnDistance = 40.0f;
    float maxSpawnDistance = 80.0f;
    float despawnDistance = 120.0f;
    engine::Handle<engine::Transform> playerTransform;
    std::vector<engine::Handle<engine::GameObject>> activePool;
    std::vector<engine::Handle<engine::GameObject>> inactivePool;
    float checkTimer = 0.0f;

    void OnEnable() override;
    void Update() override;

  private:
    void BuildPool();
    void ManagePool();
    // One idle pedestrian onto the mesh near the car; false when no mesh point was found.
    bool PlaceOne();

    bool built_ = false;
};
