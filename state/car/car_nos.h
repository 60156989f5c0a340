#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class ComponentRegistry;
class Camera;
class ParticleSystem;
}  // namespace engine

class Kelvo_CarControllerV3;

// The player car's nitro charge of the driving scene's canvas display: firing one ("NosCount" - 1)
// raises the engine's torque and top speed by nosPower for nosDuration seconds, holds full throttle
// and widens the camera.
class CarNOS : public engine::Component {
  public:
    engine::Handle<Kelvo_CarControllerV3> carController;  // the car's own when not set
    float nosDuration = 3.0f;
    float nosPower = 1.5f;
    engine::Handle<engine::Camera> mainCamera;  // the main camera when not set
    float fovBoost = 20.0f;
    float fovLerpSpeed = 5.0f;
    std::vector<engine::Handle<engine::ParticleSystem>> nosFlames;
    engine::Handle<engine::AudioSource> nosSound;

    // Run-time state.
    float originalTorque = 0.0f;
    float originalMaxSpeed = 0.0f;
    float baseFOV = 60.0f;
    bool isNOSActive = false;
    bool IsMainMenu = false;
    // The scene's canvas display ("UI_Handler"), found by type name; none in the garage.
    engine::Handle<engine::Component> uiHandler;

    // Fires a charge when one is left and none burns.
    void TryActivateNOS();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Register(engine::ComponentRegistry& registry);

  private:
    engine::Routine ActivateNOS();
    // Back to the car's own torque and top speed; flames and sound off.
    void EndBurn();

    // The controller's torques before the burn, put back exactly when it ends.
    float savedDefaultTorque_ = 0.0f;
    float savedDriftTorque_ = 0.0f;
};
