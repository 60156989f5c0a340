#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Transform;
}  // namespace engine

class MainGarageManager;

// The showroom's previous and next car buttons.
class CarShopArrowsButton : public engine::Component {
  public:
    engine::Handle<MainGarageManager> mg;
    bool right = false;
    bool left = false;

    // Left wins when both are set.
    void On_Click();
};

// Anchors of the garage kept for the designers; nothing reads them.
class GarageObjectKeeper : public engine::Component {
  public:
    engine::Handle<engine::Transform> carPositionsGarage;
    engine::Handle<engine::Transform> carPositionsGarage2;
    engine::Handle<engine::GameObject> garageOne;
    engine::Handle<engine::GameObject> garageTwo;
    engine::Handle<engine::Transform> garageCameraCenter;
};

void RegisterGarageButtons(engine::ComponentRegistry& registry);
