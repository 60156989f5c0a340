#pragma once

#include <array>

#include "engine/base/math/bounds.h"
#include "engine/window/gl_math.h"

namespace engine::window {

// The six planes of a view-projection's clip volume, to skip what the camera cannot see.
class Frustum {
  public:
    explicit Frustum(const Mat4& viewProjection);

    // False only when the box lies wholly outside one plane (a box near a corner may pass).
    bool mayContain(const Bounds& box) const;

  private:
    std::array<std::array<float, 4>, 6> planes_{};
};

// The pixel rectangle (x, y, width, height from the bottom left, within the viewport) that a
// world box covers on screen; the whole viewport when part of the box lies behind the eye.
std::array<int, 4> screenRectOf(const Mat4& viewProjection, const Bounds& box, int width,
                                int height);

// The overlap of two boxes (empty, zero size, at the first's centre when they do not meet).
Bounds overlapOf(const Bounds& a, const Bounds& b);

}  // namespace engine::window
