/*
 * Projects world points to pixels and looks up the main camera. The pixel size comes from the
 * target texture if set, else from the screen, and feeds both the aspect and the projection.
 */
#include "engine/media/render/camera.h"

#include <cmath>

#include "engine/base/math/quaternion.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

float Camera::pixelWidth() const {
    if (targetTexture) {
        return static_cast<float>(targetTexture->width);
    }
    return static_cast<float>(engine().screen().width);
}

float Camera::pixelHeight() const {
    if (targetTexture) {
        return static_cast<float>(targetTexture->height);
    }
    return static_cast<float>(engine().screen().height);
}

float Camera::aspect() const {
    const float h = pixelHeight();
    return h > 0.0f ? pixelWidth() / h : 1.0f;
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    // Undoes the camera's position and rotation, leaving z as the depth along its view.
    const Vector3 local =
        Quaternion::inverse(transform().rotation()) * (world - transform().position());
    const float w = pixelWidth(), h = pixelHeight();
    // A point level with the camera would divide by zero, so it maps to the centre.
    if (std::fabs(local.z) < 1e-6f) {
        return {w * 0.5f, h * 0.5f, local.z};
    }
    const float halfHeight = std::tan(fieldOfView * 0.5f * math::kDegToRad);
    if (!(halfHeight > 0.0f) || !std::isfinite(halfHeight)) {
        return {w * 0.5f, h * 0.5f, local.z};  // a field of view of 0 or 180+ maps nothing
    }
    // At 60 degrees halfHeight is about 0.577, so a point 10 ahead and 5.77 up gives 1, the top
    // edge.
    const float ndcY = local.y / (local.z * halfHeight);
    const float ndcX = local.x / (local.z * halfHeight * aspect());
    return {(ndcX + 1.0f) * 0.5f * w, (ndcY + 1.0f) * 0.5f * h, local.z};
}

Camera* Camera::main(Engine& engine) {
    for (const auto& object : engine.findAllWithTag("MainCamera")) {
        for (const auto& camera : object->components<Camera>()) {
            if (camera->isActiveAndEnabled()) {
                return camera.get();
            }
        }
    }
    return nullptr;
}

}  // namespace engine
