#include "state/car/kelvo_camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/math/scalar.h"
#include "engine/media/input/input.h"
#include "engine/media/media.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/wheel_collider.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/mesh.h"
#include "engine/media/render/renderer.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/physics/rigidbody.h"
#include "state/car/car_collision.h"
#include "state/car/kelvo_camera_companions.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/the_manager.h"

namespace {

// The rig looks down on the car by this much, degrees.
constexpr float kRigPitch = 10.0f;
// Game speed while the slow-motion key is held.
constexpr float kSlowMotionScale = 0.2f;

}  // namespace

void Kelvo_Camera::Awake() {
    cam = gameObject().componentInChildren<engine::Camera>();
    orgTimeScale = engine().time().timeScale();
    cameraShakeTween = gameObject().componentInChildren<engine::TweenPosition>();
}

void Kelvo_Camera::SetPlayerCar(engine::GameObject& car) {
    playerCar = engine::handleOf(car.transform());
    GetPlayerCar();
}

void Kelvo_Camera::GetPlayerCar() {
    engine::Transform* car = playerCar.get();
    if (!car) {
        return;
    }
    if (engine::Transform* parent = car->parent()) {
        if (auto config = parent->gameObject().component<Kelvo_CameraConfig>()) {
            TPSHeight = config->height;
            cameraMode = CameraMode::TPS;
            ResetCamera();
        }
        playerRigid = parent->gameObject().component<engine::physics::Rigidbody>();
        hoodCam = parent->gameObject().componentInChildren<Kelvo_HoodCamera>(true);
        wheelCam = parent->gameObject().componentInChildren<Kelvo_WheelCamera>(true);
    }
    fixedCam = engine().findObjectOfType<Kelvo_FixedCamera>();
    cinematicCam = engine().findObjectOfType<Kelvo_CinematicCamera>();
    transform().setPositionAndRotation(
        car->position(), car->rotation() * engine::Quaternion::euler(kRigPitch, 0.0f, 0.0f));
}

void Kelvo_Camera::LateUpdate() {
    engine::Transform* car = playerCar.get();
    engine::physics::Rigidbody* body = playerRigid.get();
    if (!car || !body) {
        GetPlayerCar();
        return;
    }
    engine::Engine& e = engine();
    const float dt = e.time().frameTime();
    const engine::Vector3 localVelocity = car->directionToLocal(body->body().velocity());
    speed = engine::math::lerp(speed, localVelocity.z * 3.6f, dt * 3.0f);
    if (engine::Camera* c = cam.get()) {
        c->fieldOfView = engine::math::lerp(c->fieldOfView, targetFieldOfView, dt * 5.0f);
    }

    const engine::Input& input = engine::mediaOf(e).input();
    const std::shared_ptr<Kelvo_Settings> settings =
        KelvoSettingsInstance ? KelvoSettingsInstance : Kelvo_Settings::Instance();
    if (input.getKey(settings->slowMotionKB)) {
        e.time().setTimeScale(kSlowMotionScale);
    } else if (input.getKeyUp(settings->slowMotionKB)) {
        e.time().setTimeScale(orgTimeScale);
    }

    if (Kelvo_CarControllerV3* controller = TheManager::refs.kelvo_controller.get()) {
        acceleration = controller->acceleration;
    }
    totalAcceleration += acceleration;
    totalAcceleration = engine::math::lerp(totalAcceleration, 0.0f, dt);

    if (car->gameObject().activeInHierarchy()) {
        switch (cameraMode) {
            case CameraMode::TPS:
                TPS(dt);
                break;
            case CameraMode::FIXED:
                FIXED();
                break;
            case CameraMode::CINEMATIC:
                CINEMATIC();
                break;
            case CameraMode::TOP:
                TOP(dt);
                break;
            case CameraMode::ORBIT:
                ORBIT(dt);
                break;
            case CameraMode::FPS:
            case CameraMode::WHEEL:
                break;  // the rig hangs on its marker
        }
    }

    if (input.getKeyDown(settings->changeCameraKB)) {
        ChangeCamera();
    }
}

engine::Vector3 DriftShakeOffset(float carSpeed, float sidewaysSlip, float forwardSlip,
                                 float pedals, float multiplier) {
    using engine::math::clamp01;
    const float k = (std::fabs(sidewaysSlip) + 1.0f) * (std::fabs(forwardSlip) + 1.0f) - 1.0f;
    const float atSpeed =
        carSpeed > 0.0f ? clamp01(carSpeed / 10.0f) * clamp01(60.0f / carSpeed) : 0.0f;
    const float s = atSpeed * k * pedals * multiplier;
    return {s * 0.05f, s * 0.04f, 0.0f};
}

float ChaseDistanceFactor(float totalAcceleration) {
    const float pull = totalAcceleration / 19.0f;
    return pull < -0.5f ? 0.5f : 1.0f + pull;
}

void Kelvo_Camera::DriftShake() {
    engine::TweenPosition* tween = cameraShakeTween.get();
    Kelvo_CarControllerV3* controller = TheManager::refs.kelvo_controller.get();
    if (!tween || !controller) {
        return;
    }
    if (TheManager::driftMode) {
        engine::physics::WheelHit hit;
        Kelvo_WheelCollider* rearLeft = controller->RearLeftWheelCollider.get();
        engine::physics::WheelCollider* wheel = rearLeft ? rearLeft->wheelCollider() : nullptr;
        if (wheel) {
            wheel->GetGroundHit(hit);
        }
        tween->to = DriftShakeOffset(controller->speed, hit.sidewaysSlip, hit.forwardSlip,
                                     controller->gasInput + controller->handbrakeInput,
                                     cameraShakeOffroadMultiplier);
        tween->setEnabled(true);
    } else if (controller->offroadValue == 0.0f) {
        tween->setEnabled(false);
    }
}

void Kelvo_Camera::TPS(float dt) {
    using engine::math::clamp01;
    engine::Transform& car = *playerCar;
    const engine::Vector3 carPosition = car.position();
    targetFieldOfView = engine::math::lerp(TPSMinimumFOV, TPSMaximumFOV, std::fabs(speed) / 150.0f);

    Kelvo_CarControllerV3* controller = TheManager::refs.kelvo_controller.get();
    float wantedHeight = carPosition.y + TPSHeight;
    float heightDamping = 8.0f;
    const CarCollision* ground = TheManager::refs.carCollision.get();
    if (ground && ground->grounded) {
        heightDamping = 15.0f;
        if (controller && controller->RearLeftWheelTransform &&
            controller->FrontLeftWheelTransform) {
            const float dip = controller->RearLeftWheelTransform->position().y -
                              controller->FrontLeftWheelTransform->position().y;
            wantedHeight += dip / 3.0f * static_cast<float>(controller->direction);
        }
    }
    TPSRotationDamping = clamp01(std::fabs(speed) / 40.0f) * 5.0f;
    DriftShake();

    float wantedYaw = car.eulerAngles().y;
    if (speed < -10.0f) {
        wantedYaw += 180.0f;
    }
    engine::Transform& rig = transform();
    const float yaw =
        engine::math::lerpAngle(rig.eulerAngles().y, wantedYaw, TPSRotationDamping / 1.5f * dt);
    const float height = engine::math::lerp(rig.position().y, wantedHeight, heightDamping * dt);

    engine::Vector3 position = carPosition - engine::Quaternion::euler(0.0f, yaw, 0.0f) *
                                                 engine::Vector3::forward() * TPSDistance *
                                                 ChaseDistanceFactor(totalAcceleration);
    position.y = height;
    rig.setPosition(position);
    rig.lookAt(carPosition + engine::Vector3{0.0f, 1.0f, 0.0f});

    const float settle = dt * 5.0f;
    collisionPos = engine::Vector3::lerp(collisionPos, engine::Vector3{}, settle);
    collisionRot = engine::Quaternion::lerp(collisionRot, engine::Quaternion::identity(), settle);
    if (engine::GameObject* p = pivot.get()) {
        engine::Transform& t = p->transform();
        t.setLocalPosition(engine::Vector3::lerp(t.localPosition(), collisionPos, settle));
        t.setLocalRotation(engine::Quaternion::lerp(t.localRotation(), collisionRot, settle));
    }
}

void Kelvo_Camera::FIXED() {
    if (Kelvo_FixedCamera* fixed = fixedCam.get(); fixed && fixed->transform().parent()) {
        fixed->transform().setParent(nullptr, true);
    }
}

void Kelvo_Camera::CINEMATIC() {
    if (Kelvo_CinematicCamera* cinematic = cinematicCam.get()) {
        if (cinematic->transform().parent()) {
            cinematic->transform().setParent(nullptr, true);
        }
        targetFieldOfView = cinematic->targetFOV;
    }
}

engine::Vector3 SmoothApproach(const engine::Vector3& pastFollower,
                               const engine::Vector3& pastTarget, const engine::Vector3& target,
                               float rate, float dt, const engine::Vector3& current) {
    constexpr float kTiny = 1e-10f;
    if (!std::isfinite(rate) || pastFollower.sqrMagnitude() < kTiny ||
        pastTarget.sqrMagnitude() < kTiny || target.sqrMagnitude() < kTiny) {
        return current;
    }
    const float a = dt * rate;
    if (a <= 0.0f) {
        return current;
    }
    const engine::Vector3 v = (target - pastTarget) / a;
    return target - v + (pastFollower - pastTarget + v) * std::exp(-a);
}

void Kelvo_Camera::TOP(float dt) {
    engine::Transform& car = *playerCar;
    targetPosition = car.position() + car.forward() * distanceOffset;
    const float t = engine::math::clamp01(std::fabs(speed) / 100.0f);
    distanceOffset = maximumZDistanceOffset * t;
    targetFieldOfView = engine::math::lerp(minimumOrtSize, maximumOrtSize, t);
    if (engine::Camera* c = cam.get()) {
        c->orthographic = useOrthoForTopCamera;
        c->orthographicSize = targetFieldOfView;
    }
    engine::Transform& rig = transform();
    const engine::Vector3 position =
        SmoothApproach(pastFollowerPosition, pastTargetPosition, targetPosition,
                       std::max(std::fabs(speed), 0.5f), dt, rig.position());
    rig.setPositionAndRotation(position, engine::Quaternion::euler(topCameraAngle));
    pastFollowerPosition = position;
    pastTargetPosition = targetPosition;
    if (engine::GameObject* p = pivot.get()) {
        p->transform().setLocalPosition({});
    }
}

void Kelvo_Camera::ORBIT(float dt) {
    if (!useOnlyWhenHold) {
        const engine::Input& input = engine::mediaOf(engine()).input();
        const float dx = input.getAxis("Mouse X");
        const float dy = input.getAxis("Mouse Y");
        if (useSmoothOrbit) {
            smoothedOrbitX += dx * orbitXSpeed * 10.0f * dt;
            smoothedOrbitY -= dy * orbitYSpeed * 10.0f * dt;
            smoothedOrbitY = std::clamp(smoothedOrbitY, minOrbitY, maxOrbitY);
            orbitX = engine::math::lerp(orbitX, smoothedOrbitX, dt * 10.0f);
            orbitY = engine::math::lerp(orbitY, smoothedOrbitY, dt * 10.0f);
        } else {
            orbitX += dx * orbitXSpeed * 10.0f * dt;
            orbitY -= dy * orbitYSpeed * 10.0f * dt;
        }
    }
    ApplyOrbit();
}

void Kelvo_Camera::ApplyOrbit() {
    orbitY = std::clamp(orbitY, minOrbitY, maxOrbitY);
    orbitRotation = engine::Quaternion::euler(orbitY, orbitX, 0.0f);
    orbitPosition =
        playerCar->position() + orbitRotation * engine::Vector3{0.0f, 0.0f, -TPSDistance};
    transform().setPositionAndRotation(orbitPosition, orbitRotation);
}

void Kelvo_Camera::OnDrag(const engine::Vector2& delta) {
    orbitX += delta.x * orbitXSpeed * 0.02f;
    orbitY -= delta.y * orbitYSpeed * 0.02f;
    if (playerCar) {
        ApplyOrbit();
    }
}

void Kelvo_Camera::Collision(const engine::physics::CollisionData& collision) {
    if (!isActiveAndEnabled() || cameraMode != CameraMode::TPS || collision.contacts.empty()) {
        return;
    }
    const engine::Vector3 normal = collision.contacts.front().normal;
    const engine::Vector3 r = collision.relativeVelocity *
                              (1.0f - std::fabs(engine::Vector3::dot(transform().up(), normal)));
    if (r.magnitude() * std::fabs(engine::Vector3::dot(normal, r.normalized())) < 5.0f) {
        return;
    }
    collisionVector = transform().directionToLocal(r) / 30.0f;
    collisionPos += collisionVector * -5.0f;
    collisionRot = engine::Quaternion::euler(-collisionVector.z * 50.0f, -collisionVector.y * 50.0f,
                                             -collisionVector.x * 50.0f);
    if (engine::Camera* c = cam.get()) {
        targetFieldOfView =
            c->fieldOfView - std::min(collision.relativeVelocity.magnitude(), 15.0f);
    }
}

void Kelvo_Camera::ChangeCamera() {
    for (;;) {
        ++cameraSwitchCount;
        bool allowed = false;
        switch (cameraSwitchCount) {
            case 1:
                allowed = useHoodCameraMode && hoodCam;
                break;
            case 2:
                allowed = useWheelCameraMode && wheelCam;
                break;
            case 3:
                allowed = useFixedCameraMode && fixedCam;
                break;
            case 4:
                allowed = useCinematicCameraMode;
                break;
            case 5:
                allowed = useTopCameraMode;
                break;
            case 6:
                allowed = useOrbitCameraMode;
                break;
            default:
                cameraSwitchCount = 0;
                cameraMode = CameraMode::TPS;
                break;
        }
        if (cameraSwitchCount == 0) {
            break;
        }
        if (allowed) {
            cameraMode = static_cast<CameraMode>(cameraSwitchCount);
            break;
        }
    }
    ResetCamera();
}

void Kelvo_Camera::HangOn(engine::Transform* anchor) {
    engine::Transform& rig = transform();
    if (!anchor) {
        engine().log().error("Kelvo_Camera: no anchor for camera mode " +
                             std::to_string(static_cast<int>(cameraMode)));
        rig.setParent(nullptr, true);
        return;
    }
    rig.setParent(anchor, false);
    rig.setLocalPosition({});
    rig.setLocalRotation(engine::Quaternion::identity());
}

void Kelvo_Camera::ResetCamera() {
    if (Kelvo_FixedCamera* fixed = fixedCam.get()) {
        fixed->canTrackNow = false;
    }
    tiltAngle = 0.0f;
    collisionPos = engine::Vector3{};
    collisionRot = engine::Quaternion::identity();
    if (engine::GameObject* p = pivot.get()) {
        p->transform().setLocalPosition(collisionPos);
        p->transform().setLocalRotation(collisionRot);
    }
    if (engine::Camera* c = cam.get()) {
        c->orthographic = false;
    }
    engine::Transform& rig = transform();
    switch (cameraMode) {
        case CameraMode::TPS:
            rig.setParent(nullptr, true);
            targetFieldOfView = TPSMaximumFOV;
            break;
        case CameraMode::FPS:
            HangOn(hoodCam ? &hoodCam->transform() : nullptr);
            targetFieldOfView = hoodCameraFOV;
            if (hoodCam) {
                hoodCam->FixShake();
            }
            break;
        case CameraMode::WHEEL:
            HangOn(wheelCam ? &wheelCam->transform() : nullptr);
            targetFieldOfView = wheelCameraFOV;
            break;
        case CameraMode::FIXED:
            HangOn(fixedCam ? &fixedCam->transform() : nullptr);
            targetFieldOfView = 60.0f;
            if (fixedCam) {
                fixedCam->currentCar = playerCar;
                fixedCam->canTrackNow = true;
            }
            break;
        case CameraMode::CINEMATIC:
            HangOn(cinematicCam && cinematicCam->pivot ? &cinematicCam->pivot->transform()
                                                       : nullptr);
            targetFieldOfView = 30.0f;
            if (cinematicCam) {
                cinematicCam->currentCar = playerCar;
            }
            break;
        case CameraMode::TOP:
            rig.setParent(nullptr, true);
            targetFieldOfView = minimumOrtSize;
            if (engine::Transform* car = playerCar.get()) {
                targetPosition = car->position() + car->forward() * distanceOffset;
                rig.setPosition(car->position());
                pastFollowerPosition = car->position();
                pastTargetPosition = targetPosition;
            }
            break;
        case CameraMode::ORBIT:
            rig.setParent(nullptr, true);
            targetFieldOfView = orbitCameraFOV;
            orbitX = orbitY = smoothedOrbitX = smoothedOrbitY = 0.0f;
            break;
    }
}

void Kelvo_Camera::ChangeCamera(int mode) {
    cameraMode = static_cast<CameraMode>(mode);
    ResetCamera();
}

void Kelvo_Camera::Register(engine::ComponentRegistry& registry) {
    using K = Kelvo_Camera;
    registry.enumNames<K::CameraMode>({{"TPS", K::CameraMode::TPS},
                                       {"FPS", K::CameraMode::FPS},
                                       {"WHEEL", K::CameraMode::WHEEL},
                                       {"FIXED", K::CameraMode::FIXED},
                                       {"CINEMATIC", K::CameraMode::CINEMATIC},
                                       {"TOP", K::CameraMode::TOP},
                                       {"ORBIT", K::CameraMode::ORBIT}});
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
        .field("hoodCam", &K::hoodCam)
        .field("wheelCam", &K::wheelCam)
        .field("fixedCam", &K::fixedCam)
        .field("cinematicCam", &K::cinematicCam)
        .method("GetPlayerCar", &K::GetPlayerCar)
        .method("ChangeCamera", static_cast<void (K::*)()>(&K::ChangeCamera))
        .method("ResetCamera", &K::ResetCamera);
}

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

void Kelvo_CameraConfig::Start() {
    if (!automatic) {
        return;
    }
    engine::Transform& car = transform();
    const engine::Quaternion rotation = car.rotation();
    car.setRotation(engine::Quaternion::identity());
    bool any = false;
    combinedBounds = engine::Bounds{};
    for (const auto& renderer : gameObject().componentsInChildren<engine::Renderer>()) {
        // Particle effects stretch far from the car and say nothing about its size.
        if (dynamic_cast<const engine::ParticleSystemRenderer*>(renderer.get())) {
            continue;
        }
        auto filter = renderer->gameObject().component<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh()) {
            continue;
        }
        const engine::Bounds local = filter->sharedMesh()->bounds();
        const engine::Transform& t = renderer->transform();
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vector3 e = local.extents;
            const engine::Vector3 p =
                local.center + engine::Vector3{(corner & 1) ? e.x : -e.x, (corner & 2) ? e.y : -e.y,
                                               (corner & 4) ? e.z : -e.z};
            const engine::Vector3 world = t.pointToWorld(p);
            if (!any) {
                combinedBounds = engine::Bounds{world, engine::Vector3{}};
                any = true;
            } else {
                combinedBounds.encapsulate(world);
            }
        }
    }
    const engine::Vector3 half = combinedBounds.extents;
    const float e = any ? std::max({half.x, half.y, half.z}) : 0.0f;
    distance = e * 1.2f;
    height = std::max(e * 0.5f, 1.0f);
    car.setRotation(rotation);
}
