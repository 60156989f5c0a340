#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
namespace physics {
class Rigidbody;
}
}  // namespace engine

// Values that world triggers hand to the car's trigger dispatcher, one component per kind.

// Names of the scene controller's operations to call on entering and on leaving.
class InteractiveTrigger : public engine::Component {
  public:
    std::string voidEnterName;
    std::string voidExitName;
};

// The broken version of a prop, put in its place when the car drives through it.
class DestructibleProp : public engine::Component {
  public:
    engine::Handle<engine::GameObject> objectToInstantiate;
};

// A diamond pickup; one already collected removes itself when the scene starts.
class DiamondProperties : public engine::Component {
  public:
    std::string diamondID;
    void Awake() override;
};

// An item pickup; one already collected removes itself when the scene starts.
class ItemProperties : public engine::Component {
  public:
    std::string itemType;
    std::string itemID;
    void Awake() override;
};

class LockedMapKeeper : public engine::Component {
  public:
    std::string mapName;
};

// Where a restart zone puts the car back: the nearest of these points.
class RestartCarPositions : public engine::Component {
  public:
    std::vector<engine::Handle<engine::GameObject>> restartPositions;
};

// Pushes the car forward while it is on a boost pad.
class SpeedBooster : public engine::Component {
  public:
    engine::Handle<engine::physics::Rigidbody> carRigidbody;
    void FixedUpdate() override;
};
