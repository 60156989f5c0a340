#pragma once

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Camera;
class ComponentRegistry;
class Transform;
}  // namespace engine

class CarCustomizationManager;

// The customisation screen's framings.
enum class CameraMode { Selection = 0, Tires = 1, Paint = 2 };

// Flies the customisation camera between its three framings and, on the whole car, orbits it
// with one finger, zooming in while the finger moves.
class GarageCameraController : public engine::Component {
  public:
    engine::Handle<CarCustomizationManager> _carCustomizationManager;
    engine::Handle<engine::Camera> Cam;
    engine::Handle<engine::Transform> carTarget;
    engine::Handle<engine::Transform> selectionAnchor;
    engine::Handle<engine::Transform> tiresAnchor;
    engine::Handle<engine::Transform> paintAnchor;
    float anchorLerpSpeed = 8.0f;
    bool allowPitch = false;
    float yawSpeed = 180.0f;
    float pitchSpeed = 120.0f;
    float minPitch = -15.0f;
    float maxPitch = 45.0f;
    float touchSensitivity = 0.02f;
    CameraMode mode = CameraMode::Selection;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float distance = 0.0f;
    engine::Handle<engine::Transform> currentAnchor;
    bool isTransitioningToOrbit = false;
    float zoomFOV = 35.0f;
    float zoomLerpSpeed = 5.0f;
    float defaultFOV = 0.0f;
    bool isZooming = false;

    void Start() override;
    void LateUpdate() override;
    void SetCameraMode(CameraMode newMode);
    // The content and script form: 0 whole car, 1 wheels, 2 paint.
    void SetCameraModeNumber(int newMode) { SetCameraMode(static_cast<CameraMode>(newMode)); }

    // Yaw, pitch and distance from the anchor's place around the target.
    void InitializeOrbitFromAnchor(const engine::Transform* anchor);
    engine::Vector3 OrbitPosition() const;
    // Moves the camera towards its orbit pose, or puts it there at once with snap.
    void ApplyOrbit(bool snap);

  private:
    void HandleTouch(float dt);
    void ApproachPose(const engine::Vector3& position, float positionFactor,
                      const engine::Vector3& lookAt, float rotationFactor);
    void ApproachAnchor(const engine::Transform& anchor, float dt);
    // The customisation screen is hidden while a finger orbits.
    void ToggleUIVisibility(bool visible);
};

void RegisterGarageCameraController(engine::ComponentRegistry& registry);
