#pragma once

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Transform;
}  // namespace engine

class Kelvo_Camera;

// The hood view's marker in the car, with its own rigid body. A body that switches its
// interpolation off for one step settles the view after the rig is hung on it.
class Kelvo_HoodCamera : public engine::Component {
  public:
    void Start() override;
    void FixShake();
    engine::Routine FixShakeDelayed();
};

// The wheel view's marker in the car.
class Kelvo_WheelCamera : public engine::Component {};

// A roadside camera: waits ahead of the car at the side of its path and zooms as it passes.
class Kelvo_FixedCamera : public engine::Component {
  public:
    engine::Handle<engine::Transform> currentCar;
    engine::Handle<Kelvo_Camera> kelvoCamera;
    engine::Vector3 targetPosition;
    engine::Vector3 smoothedPosition;
    float maxDistance = 50.0f;
    float distance = 0.0f;
    float minimumFOV = 20.0f;
    float maximumFOV = 60.0f;
    bool canTrackNow = false;
    float timer = 0.0f;
    float updateInSeconds = 0.05f;

    void LateUpdate() override;
    // Picks a new spot ahead of the car.
    void ChangePosition();

  private:
    float CarSpeed() const;
};

// Circles to face the car's front from 10 m.
class Kelvo_CinematicCamera : public engine::Component {
  public:
    engine::Handle<engine::Transform> currentCar;
    engine::Handle<Kelvo_Camera> kelvoCamera;
    engine::Handle<engine::GameObject> pivot;
    engine::Vector3 targetPosition;
    float targetFOV = 60.0f;

    void Start() override;
    void LateUpdate() override;
};

void RegisterKelvoCameraCompanions(engine::ComponentRegistry& registry);
