/*
 * Looks up the gameplay camera once at Start and copies its heading to the marker every frame.
 */
#include "driving/events/checkpoints.h"

#include "engine/base/math/quaternion.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "state/the_manager.h"

void CheckpointRotator::Start() {
    if (engine::Camera* camera = TheManager::refs.mainGamePlayCam.get()) {
        ct = engine::handleOf(camera->transform());
    }
}

void CheckpointRotator::Update() {
    if (engine::Transform* camera = ct.get()) {
        // Only the yaw is taken, so the marker stays upright when the camera pitches.
        transform().setRotation(engine::Quaternion::euler(0.0f, camera->eulerAngles().y, 0.0f));
    }
}
