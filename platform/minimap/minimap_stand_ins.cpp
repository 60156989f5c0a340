/*
 * Stores the handles it is given in public fields, each call replacing the previous one, without
 * using them.
 */
#include "platform/minimap/minimap_stand_ins.h"

#include "engine/core/transform.h"
#include "engine/media/render/camera.h"

void MinimapNavigation::SetPlayer(const engine::Handle<engine::Transform>& playerTransform) {
    player = playerTransform;
}

void MinimapNavigation::SetCamera(const engine::Handle<engine::Camera>& camera) {
    playerCamera = camera;
}
