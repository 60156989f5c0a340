#pragma once

#include <vector>

#include "engine/base/math/bounds.h"
#include "engine/base/math/color.h"
#include "engine/base/math/vector3.h"

namespace engine {
class Engine;
}

namespace engine::window {

// One local light as the lit shader takes it: a point light has no cone (cosOuter -1).
struct SceneLight {
    Vector3 position;
    float range = 0.0f;
    Vector3 color;  // already times the intensity
    Vector3 direction{0, 0, 1};
    float cosOuter = -1.0f;  // a spot light's cone: full light inside cosInner, none outside
    float cosInner = -1.0f;
};

// The point and spot lights of the loaded scenes, and each projector (the LED strip) as a
// spot light of its material's colour shining along its forward axis to its far clip.
std::vector<SceneLight> gatherSceneLights(Engine& engine);

// A spot light's cone from its full angle in degrees: the edge softens over its outer tenth.
void setSpotCone(SceneLight& light, float spotAngleDegrees);

// The lights whose reach touches `box` (world space), at most `limit`, brightest first when
// more touch it; written into `out` as indices into `lights`.
void lightsTouching(const std::vector<SceneLight>& lights, const Bounds& box, int limit,
                    std::vector<int>& out);

// The world box of a local box under a transform given by its axes and position.
Bounds worldBounds(const Bounds& local, const Vector3& xAxis, const Vector3& yAxis,
                   const Vector3& zAxis, const Vector3& position);

}  // namespace engine::window
