#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Transform;
}  // namespace engine

// The car's camera anchors, shadow and LED projectors and engine-sound tuning.
class CarKeeper : public engine::Component {
  public:
    engine::Handle<engine::Transform> hoodCameraTransform;
    engine::Handle<engine::Transform> insideCameraTransform;
    engine::Handle<engine::GameObject> wheelTransforms;
    engine::Handle<engine::GameObject> shadowProjector;
    // The underglow copy of the shadow projector, made by the assembly.
    engine::Handle<engine::GameObject> ledProjector;
    float skidAudioPitch = 0.0f;
    bool updateEnginePitch = false;
    // Maximum engine-sound pitch per engine level.
    std::vector<float> enginePitch;
    // Made by the assembly: the points the lens flares measure the camera from.
    engine::Handle<engine::Transform> rearLensPivot;
    engine::Handle<engine::Transform> headLensPivot;
};

// The car's five light groups.
class LensFlaresArray : public engine::Component {
  public:
    engine::Handle<engine::GameObject> brakelights;
    engine::Handle<engine::GameObject> headlights;
    engine::Handle<engine::GameObject> reverselights;
    engine::Handle<engine::GameObject> indicators;
    engine::Handle<engine::GameObject> backlights;
};

// The parent of the body parts and the wheel anchors, front left, front right, rear left,
// rear right.
class PartKeeperSimple : public engine::Component {
  public:
    engine::Handle<engine::GameObject> partsParentPosition;
    std::vector<engine::Handle<engine::GameObject>> wheelPositions;
    engine::Handle<engine::Transform> roofScoopPosition;
};

// Anchors carried by the templates for the cockpit view.
class MiscPartKeeper : public engine::Component {
  public:
    engine::Handle<engine::GameObject> steeringWheel;
    engine::Handle<engine::GameObject> speedometerParent;
};

class SpeedometerKeeper : public engine::Component {
  public:
    engine::Handle<engine::Transform> speedArrow;
    engine::Handle<engine::Transform> rpmArrow;
};

void RegisterCarPartHolders(engine::ComponentRegistry& registry);
