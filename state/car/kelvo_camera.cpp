/*
 * Attaches the chase camera rig to a player car and resets it for the chosen view. SetPlayerCar
 * stores the car's transform and calls GetPlayerCar, which reads the camera height and rigid body
 * from the car's parent, resets the rig and places it at the car. Awake has to come first, since
 * it finds the camera that ResetCamera writes to. Kelvo_CameraConfig holds the per-car distance
 * and height, and can also push both to the camera itself.
 */
#include "state/car/kelvo_camera.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/physics/rigidbody.h"
#include "state/car/kelvo_settings.h"

namespace {

// The rig looks down on the car by this much, degrees.
constexpr float kRigPitch = 10.0f;

}  // namespace

void Kelvo_Camera::Awake() {
    cam = gameObject().componentInChildren<engine::Camera>();
    // Read once at wake-up, so later changes of the time scale do not alter the stored value.
    orgTimeScale = engine().time().timeScale();
    cameraShakeTween = gameObject().componentInChildren<engine::TweenPosition>();
}

void Kelvo_Camera::SetPlayerCar(engine::GameObject& car) {
    playerCar = engine::handleOf(car.transform());
    GetPlayerCar();
}

// Can be called again on its own to re-read the stored car; without one it leaves the rig as it
// is.
void Kelvo_Camera::GetPlayerCar() {
    engine::Transform* car = playerCar.get();
    if (!car) {
        return;
    }
    if (engine::Transform* parent = car->parent()) {
        // The settings and the rigid body sit on the parent of the transform held in playerCar. A
        // parent without a config leaves height and view mode as they were and skips the reset,
        // but the rigid body is still looked up.
        if (auto config = parent->gameObject().component<Kelvo_CameraConfig>()) {
            TPSHeight = config->height;
            cameraMode = CameraMode::TPS;
            // Comes after cameraMode is set, because the reset chooses its branch by that mode.
            ResetCamera();
        }
        playerRigid = parent->gameObject().component<engine::physics::Rigidbody>();
    }
    // Done last, so the rig ends at the car whatever the reset did to its parent. The pitch is
    // multiplied on the right, so it tilts about the car's own side axis and follows the car's
    // heading.
    transform().setPositionAndRotation(
        car->position(), car->rotation() * engine::Quaternion::euler(kRigPitch, 0.0f, 0.0f));
}

// Clears the tilt and the pivot's local offset, then applies what the current view needs. Both
// pivot and cam must be set, as they are used without a check.
void Kelvo_Camera::ResetCamera() {
    tiltAngle = 0.0f;
    collisionPos = engine::Vector3{};
    collisionRot = engine::Quaternion::identity();
    pivot->transform().setLocalPosition(collisionPos);
    pivot->transform().setLocalRotation(collisionRot);
    cam->orthographic = false;
    switch (cameraMode) {
        case CameraMode::TPS:
            // Off any parent, the rig no longer inherits another object's movement.
            transform().setParent(nullptr, true);
            // CarNOS rewrites this limit every frame of the driving scene, so a reset during a
            // burn starts from the widened value.
            targetFieldOfView = TPSMaximumFOV;
            break;
        default:
            // The other views come with the driving scene's camera code.
            break;
    }
}

// The number is cast without a range check. A mode other than TPS still gets the common reset, but
// keeps the rig's parent and target field of view.
void Kelvo_Camera::ChangeCamera(int mode) {
    cameraMode = static_cast<CameraMode>(mode);
    ResetCamera();
}

void Kelvo_Camera::Register(engine::ComponentRegistry& registry) {
    using K = Kelvo_Camera;
    // Ties each view mode to a text name, whereas ChangeCamera takes the mode's number.
    registry.enumNames<K::CameraMode>({{"TPS", K::CameraMode::TPS},
                                       {"FPS", K::CameraMode::FPS},
                                       {"WHEEL", K::CameraMode::WHEEL},
                                       {"FIXED", K::CameraMode::FIXED},
                                       {"CINEMATIC", K::CameraMode::CINEMATIC},
                                       {"TOP", K::CameraMode::TOP},
                                       {"ORBIT", K::CameraMode::ORBIT}});
    // Of the methods, GetPlayerCar and ResetCamera are registered by name; SetPlayerCar and
    // ChangeCamera are reached from C++ alone.
    registry.add<K>("Kelvo_Camera")
        .field("KelvoSettingsInstance", &K::KelvoSettingsInstance)
        .field("carGrounded", &K::carGrounded)
        .field("playerCar", &K::playerCar)
        .field("playerRigid", &K::playerRigid)
        .field("cam", &K::cam)
        .field("pivot", &K::pivot)
        .field("cameraMode", &K::cameraMode)
        .field("useTopCameraMode", &K::useTopCameraMode)
        .field("useHoodCameraMode", &K::useHoodCameraMode)
        .field("useWheelCameraMode", &K::useWheelCameraMode)
        .field("useFixedCameraMode", &K::useFixedCameraMode)
        .field("useOrbitCameraMode", &K::useOrbitCameraMode)
        .field("useCinematicCameraMode", &K::useCinematicCameraMode)
        .field("useOrthoForTopCamera", &K::useOrthoForTopCamera)
        .field("topCameraAngle", &K::topCameraAngle)
        .field("distanceOffset", &K::distanceOffset)
        .field("maximumZDistanceOffset", &K::maximumZDistanceOffset)
        .field("topCameraDistance", &K::topCameraDistance)
        .field("targetPosition", &K::targetPosition)
        .field("pastFollowerPosition", &K::pastFollowerPosition)
        .field("pastTargetPosition", &K::pastTargetPosition)
        .field("TPSDistance", &K::TPSDistance)
        .field("TPSHeight", &K::TPSHeight)
        .field("TPSHeightDamping", &K::TPSHeightDamping)
        .field("TPSRotationDamping", &K::TPSRotationDamping)
        .field("targetFieldOfView", &K::targetFieldOfView)
        .field("TPSMinimumFOV", &K::TPSMinimumFOV)
        .field("TPSMaximumFOV", &K::TPSMaximumFOV)
        .field("hoodCameraFOV", &K::hoodCameraFOV)
        .field("wheelCameraFOV", &K::wheelCameraFOV)
        .field("minimumOrtSize", &K::minimumOrtSize)
        .field("maximumOrtSize", &K::maximumOrtSize)
        .field("orbitCameraFOV", &K::orbitCameraFOV)
        .field("maximumTilt", &K::maximumTilt)
        .field("tiltAngle", &K::tiltAngle)
        .field("cameraSwitchCount", &K::cameraSwitchCount)
        .field("speed", &K::speed)
        .field("collisionVector", &K::collisionVector)
        .field("collisionPos", &K::collisionPos)
        .field("collisionRot", &K::collisionRot)
        .field("orbitX", &K::orbitX)
        .field("orbitY", &K::orbitY)
        .field("smoothedOrbitX", &K::smoothedOrbitX)
        .field("smoothedOrbitY", &K::smoothedOrbitY)
        .field("useSmoothOrbit", &K::useSmoothOrbit)
        .field("useOnlyWhenHold", &K::useOnlyWhenHold)
        .field("minOrbitY", &K::minOrbitY)
        .field("maxOrbitY", &K::maxOrbitY)
        .field("orbitXSpeed", &K::orbitXSpeed)
        .field("orbitYSpeed", &K::orbitYSpeed)
        .field("orbitPosition", &K::orbitPosition)
        .field("orbitRotation", &K::orbitRotation)
        .field("orgTimeScale", &K::orgTimeScale)
        .field("cameraShakeTween", &K::cameraShakeTween)
        .field("acceleration", &K::acceleration)
        .field("totalAcceleration", &K::totalAcceleration)
        .field("cameraShakeOffroadMultiplier", &K::cameraShakeOffroadMultiplier)
        .method("GetPlayerCar", &K::GetPlayerCar)
        .method("ResetCamera", &K::ResetCamera);
}

// Copies distance and height into the camera that the engine finds, and does nothing when there is
// none. View mode, tilt and field of view stay untouched, as no reset follows. GetPlayerCar, by
// contrast, takes the height alone.
void Kelvo_CameraConfig::SetCameraSettings() {
    if (auto camera = engine().findObjectOfType<Kelvo_Camera>()) {
        camera->TPSDistance = distance;
        camera->TPSHeight = height;
    }
}

void Kelvo_CameraConfig::Register(engine::ComponentRegistry& registry) {
    using K = Kelvo_CameraConfig;
    registry.add<K>("Kelvo_CameraConfig")
        .field("automatic", &K::automatic)
        .field("distance", &K::distance)
        .field("height", &K::height)
        .method("SetCameraSettings", &K::SetCameraSettings);
}
