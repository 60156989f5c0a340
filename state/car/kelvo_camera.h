#pragma once

#include <memory>

#include "engine/base/math/bounds.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Camera;
class ComponentRegistry;
class GameObject;
class TweenPosition;
class Transform;
namespace physics {
class Rigidbody;
}
}  // namespace engine

class Kelvo_Settings;

// The driving scene's camera rig: follows the player car. The rig holds a pivot, the camera
// under it, and a position tween for the shake.
class Kelvo_Camera : public engine::Component {
  public:
    enum class CameraMode {
        TPS = 0,
        FPS = 1,
        WHEEL = 2,
        FIXED = 3,
        CINEMATIC = 4,
        TOP = 5,
        ORBIT = 6
    };

    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;
    bool carGrounded = false;
    engine::Handle<engine::Transform> playerCar;
    engine::Handle<engine::physics::Rigidbody> playerRigid;
    engine::Handle<engine::Camera> cam;
    engine::Handle<engine::GameObject> pivot;
    CameraMode cameraMode = CameraMode::TPS;

    // Which modes the camera cycle may enter.
    bool useTopCameraMode = false;
    bool useHoodCameraMode = true;
    bool useWheelCameraMode = true;
    bool useFixedCameraMode = true;
    bool useOrbitCameraMode = false;
    bool useCinematicCameraMode = false;

    bool useOrthoForTopCamera = true;
    engine::Vector3 topCameraAngle{45.0f, 45.0f, 0.0f};
    float distanceOffset = 0.0f;
    float maximumZDistanceOffset = 10.0f;
    float topCameraDistance = 100.0f;
    engine::Vector3 targetPosition;
    engine::Vector3 pastFollowerPosition;
    engine::Vector3 pastTargetPosition;

    // Chase distance and height, metres.
    float TPSDistance = 6.0f;
    float TPSHeight = 1.5f;
    float TPSHeightDamping = 5.0f;
    float TPSRotationDamping = 3.0f;
    float targetFieldOfView = 60.0f;
    float TPSMinimumFOV = 50.0f;
    float TPSMaximumFOV = 60.0f;
    float hoodCameraFOV = 65.0f;
    float wheelCameraFOV = 60.0f;
    float minimumOrtSize = 10.0f;
    float maximumOrtSize = 20.0f;
    float orbitCameraFOV = 50.0f;
    float maximumTilt = 15.0f;
    float tiltAngle = 0.0f;
    int cameraSwitchCount = 0;

    // Smoothed forward speed of the car, km/h.
    float speed = 0.0f;
    engine::Vector3 collisionVector;
    engine::Vector3 collisionPos;
    engine::Quaternion collisionRot = engine::Quaternion::identity();

    float orbitX = 0.0f;
    float orbitY = 0.0f;
    float smoothedOrbitX = 0.0f;
    float smoothedOrbitY = 0.0f;
    bool useSmoothOrbit = false;
    bool useOnlyWhenHold = false;
    float minOrbitY = -20.0f;
    float maxOrbitY = 80.0f;
    float orbitXSpeed = 10.0f;
    float orbitYSpeed = 10.0f;
    engine::Vector3 orbitPosition;
    engine::Quaternion orbitRotation = engine::Quaternion::identity();

    float orgTimeScale = 1.0f;
    engine::Handle<engine::TweenPosition> cameraShakeTween;
    float acceleration = 0.0f;
    float totalAcceleration = 0.0f;
    float cameraShakeOffroadMultiplier = 1.0f;

    // Follows `car` from now on.
    void SetPlayerCar(engine::GameObject& car);
    // Takes the followed car's camera settings and body and moves the rig onto it.
    void GetPlayerCar();
    // Enters the current mode.
    void ResetCamera();
    void ChangeCamera(int mode);

    void Awake() override;

    static void Register(engine::ComponentRegistry& registry);
};

// Per-car chase distance and height, on the car object.
class Kelvo_CameraConfig : public engine::Component {
  public:
    bool automatic = true;
    engine::Bounds combinedBounds;
    float distance = 10.0f;
    float height = 5.0f;

    // Copies distance and height into the scene's chase camera, when there is one.
    void SetCameraSettings();

    static void Register(engine::ComponentRegistry& registry);
};
