/*
 * Moves the garage camera between fixed anchors and a touch-driven orbit around the car. Selection
 * mode first derives yaw, pitch and distance from its anchor, eases the camera onto that orbit and
 * only then accepts drags. Tires and Paint modes ease towards their anchor's own position and
 * rotation. LateUpdate drives all of this and finally eases the field of view, which widens or
 * narrows with the zoom flag set by touches.
 */
#include "garage/garage_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/quaternion.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/media/render/camera.h"
#include "garage/customisation/car_customization_manager.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Where an anchor that sits on the target frames the car from.
constexpr Vector3 kFallbackOffset{0.0f, 1.5f, -5.0f};
// Compared with a squared length, so it stands for a distance of 0.01.
constexpr float kMinOffsetSqr = 1e-4f;
// Easing covers a fraction of the remaining gap each frame and may never land exactly, so this
// close counts as there.
constexpr float kArrived = 0.05f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// An angle in [0, 360) as (-180, 180].
float Signed(float degrees) {
    // 350 becomes -10, while 180 stays 180.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void GarageCameraController::Start() {
    if (!Cam) {
        if (engine::Camera* main = engine::Camera::main(engine::Engine::current())) {
            Cam = engine::handleOf(*main);
        }
    }
    if (Cam) {
        // Taken before any zoom changes the camera, so this is the view that zooming out returns
        // to.
        defaultFOV = Cam->fieldOfView;
    }
    mode = CameraMode::Selection;
    currentAnchor = selectionAnchor;
    InitializeOrbitFromAnchor(currentAnchor.get());
    // The camera glides from wherever it stands to the orbit instead of jumping there.
    isTransitioningToOrbit = true;
}

void GarageCameraController::SetCameraMode(CameraMode newMode) {
    mode = newMode;
    switch (newMode) {
        case CameraMode::Paint:
            currentAnchor = paintAnchor;
            isTransitioningToOrbit = false;
            break;
        case CameraMode::Tires:
            currentAnchor = tiresAnchor;
            isTransitioningToOrbit = false;
            break;
        case CameraMode::Selection:
            currentAnchor = selectionAnchor;
            // Re-derives the orbit from the anchor, so yaw and pitch from earlier drags are
            // dropped when the player returns to this mode.
            InitializeOrbitFromAnchor(currentAnchor.get());
            isTransitioningToOrbit = true;
            break;
        default:
            // An unknown mode keeps the framing it had.
            break;
    }
}

void GarageCameraController::InitializeOrbitFromAnchor(const engine::Transform* anchor) {
    if (!carTarget || !anchor) {
        // Yaw, pitch and distance keep their earlier values when a reference is absent.
        engine::Engine::current().log().warning(
            "[GarageCameraController] carTarget or anchor not assigned.");
        return;
    }
    Vector3 offset = anchor->position() - carTarget->position();
    // An anchor on top of the car gives no direction to look along, so a framing from behind and
    // above takes over.
    if (offset.sqrMagnitude() < kMinOffsetSqr) {
        offset = kFallbackOffset;
    }
    distance = offset.magnitude();
    // The offset is reversed to look from the anchor towards the car. The fallback offset (0, 1.5,
    // -5) gives a distance of about 5.22 and a yaw of 0.
    const Vector3 euler = Quaternion::lookRotation(offset * -1.0f, Vector3::up()).eulerAngles();
    yaw = Signed(euler.y);
    // The sign conversion comes before the clamp; otherwise a slight upward tilt read as 350 would
    // be clamped as a huge positive pitch.
    pitch = std::clamp(Signed(euler.x), minPitch, maxPitch);
}

Vector3 GarageCameraController::OrbitPosition() const {
    // Steps back from the car along the view direction, which reproduces the anchor's offset
    // unless the pitch was clamped.
    return carTarget->position() +
           Quaternion::euler(pitch, yaw, 0.0f) * Vector3{0.0f, 0.0f, -1.0f} * distance;
}

void GarageCameraController::ApproachPose(const Vector3& position, float positionFactor,
                                          const Vector3& lookAt, float rotationFactor) {
    engine::Transform& cam = Cam->transform();
    cam.setPosition(Lerp(cam.position(), position, Clamp01(positionFactor)));
    // Aims from the destination rather than from the camera's present place, so the target
    // rotation does not swing while the camera travels.
    const Quaternion target = Quaternion::lookRotation(lookAt - position, Vector3::up());
    cam.setRotation(Quaternion::slerp(cam.rotation(), target, rotationFactor));
}

void GarageCameraController::ApproachAnchor(const engine::Transform& anchor, float dt) {
    engine::Transform& cam = Cam->transform();
    cam.setPosition(Lerp(cam.position(), anchor.position(), Clamp01(dt * anchorLerpSpeed)));
    cam.setRotation(Quaternion::slerp(cam.rotation(), anchor.rotation(), dt * anchorLerpSpeed));
}

void GarageCameraController::ApplyOrbit(bool snap) {
    if (!Cam || !carTarget) {
        return;
    }
    const float dt = engine::Engine::current().time().frameTime();
    // A snap covers the whole gap in one call. Otherwise a speed of 5 at a frame of 0.02 s covers
    // 0.1 of it, and the floor of 1 keeps the orbit following even when the speed is set to 0.
    const float rate = snap ? 1.0f : std::max(anchorLerpSpeed, 1.0f) * dt;
    ApproachPose(OrbitPosition(), rate, carTarget->position(), rate);
}

void GarageCameraController::LateUpdate() {
    if (!Cam || !carTarget) {
        return;
    }
    const float dt = engine::Engine::current().time().frameTime();
    if (mode == CameraMode::Selection) {
        // Touches are ignored during the glide, so drags cannot move the orbit point it is heading
        // for.
        if (isTransitioningToOrbit) {
            const Vector3 orbit = OrbitPosition();
            ApproachPose(orbit, dt * anchorLerpSpeed, carTarget->position(), dt * anchorLerpSpeed);
            if ((Cam->transform().position() - orbit).magnitude() <= kArrived) {
                isTransitioningToOrbit = false;
            }
        } else {
            HandleTouch(dt);
            ApplyOrbit(false);
        }
    } else if (const engine::Transform* anchor = currentAnchor.get()) {
        // Without an anchor the camera holds its pose, though the zoom below still runs.
        ApproachAnchor(*anchor, dt);
    }
    const float fov = isZooming ? zoomFOV : defaultFOV;
    // The clamp stops a long frame from overshooting the wanted field of view.
    Cam->fieldOfView += (fov - Cam->fieldOfView) * Clamp01(dt * zoomLerpSpeed);
}

void GarageCameraController::HandleTouch(float dt) {
    engine::Media& media = engine::mediaOf(engine::Engine::current());
    const engine::Input& input = media.input();
    engine::Vector2 movement{0.0f, 0.0f};
    // The count is tested first, so touch 0 is only asked for when one exists. A finger on the
    // interface does not turn the camera.
    if (input.touchCount() == 0 || media.isPointerOverUi(input.getTouch(0).fingerId)) {
        ToggleUIVisibility(true);
    } else {
        const engine::Touch& touch = input.getTouch(0);
        // A finger resting still counts as held, which keeps the interface hidden and the zoom on
        // between movements.
        if (touch.phase == engine::TouchPhase::Moved ||
            touch.phase == engine::TouchPhase::Stationary) {
            movement = touch.deltaPosition * touchSensitivity;
            ToggleUIVisibility(false);
            isZooming = true;
        } else if (touch.phase == engine::TouchPhase::Ended ||
                   touch.phase == engine::TouchPhase::Canceled) {
            ToggleUIVisibility(true);
            isZooming = false;
        }
    }
    // Yaw needs no limits because a full turn repeats; without a drag the movement is zero and
    // both angles stay.
    yaw += movement.x * yawSpeed * dt;
    if (allowPitch) {
        // The minus makes a positive vertical drag lower the pitch, and the clamp keeps the camera
        // inside its tilt range.
        pitch = std::clamp(pitch - movement.y * pitchSpeed * dt, minPitch, maxPitch);
    }
}

void GarageCameraController::ToggleUIVisibility(bool visible) {
    if (CarCustomizationManager* screen = _carCustomizationManager.get()) {
        screen->ToggleUIVisibility(visible);
    }
}

void RegisterGarageCameraController(engine::ComponentRegistry& reg) {
    using G = GarageCameraController;
    reg.enumNames<CameraMode>({{"Selection", CameraMode::Selection},
                               {"Tires", CameraMode::Tires},
                               {"Paint", CameraMode::Paint}});
    // The registered name "SetCameraMode" leads to SetCameraModeNumber, not to the method that
    // takes a CameraMode.
    reg.add<G>("GarageCameraController")
        .field("_carCustomizationManager", &G::_carCustomizationManager)
        .field("Cam", &G::Cam)
        .field("carTarget", &G::carTarget)
        .field("selectionAnchor", &G::selectionAnchor)
        .field("tiresAnchor", &G::tiresAnchor)
        .field("paintAnchor", &G::paintAnchor)
        .field("anchorLerpSpeed", &G::anchorLerpSpeed)
        .field("allowPitch", &G::allowPitch)
        .field("yawSpeed", &G::yawSpeed)
        .field("pitchSpeed", &G::pitchSpeed)
        .field("minPitch", &G::minPitch)
        .field("maxPitch", &G::maxPitch)
        .field("touchSensitivity", &G::touchSensitivity)
        .field("mode", &G::mode)
        .field("yaw", &G::yaw)
        .field("pitch", &G::pitch)
        .field("distance", &G::distance)
        .field("currentAnchor", &G::currentAnchor)
        .field("isTransitioningToOrbit", &G::isTransitioningToOrbit)
        .field("zoomFOV", &G::zoomFOV)
        .field("zoomLerpSpeed", &G::zoomLerpSpeed)
        .field("defaultFOV", &G::defaultFOV)
        .field("isZooming", &G::isZooming)
        .method("SetCameraMode", &G::SetCameraModeNumber)
        .method("ApplyOrbit", &G::ApplyOrbit);
}
