#pragma once

#include <memory>

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/media/render/texture.h"

namespace engine {

// A perspective camera. Headless it renders nothing; its settings and projection are state.
class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    std::shared_ptr<RenderTexture> targetTexture;  // empty: the screen

    // Width over height of what it draws into: the target texture, else the screen.
    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;
    // Pixels from the bottom left; z is the distance in front of the camera (negative behind).
    Vector3 worldToScreenPoint(const Vector3& world) const;

    // The first enabled camera, in scene order, on an active object tagged "MainCamera";
    // nullptr when there is none.
    static Camera* main(Engine& engine);
};

// A blur image effect on a camera.
class BlurEffect : public Component {
  public:
    float blurSize = 0.0f;
};

}  // namespace engine
