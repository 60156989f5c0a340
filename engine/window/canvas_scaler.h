#pragma once

#include "engine/base/math/vector2.h"

namespace engine::window {

// Scales the UI layout to the window: the layout is done at window size divided by scale(),
// so with a reference of 1920x1080 matching height a 1280x720 window lays out at 1920x1080
// and every anchored element keeps its place. The blend between matching width (0) and
// height (1) is taken in log space, so half-way halves the error on both sides.
class CanvasScaler {
  public:
    CanvasScaler(Vector2 reference, float matchWidthOrHeight);

    float scale(const Vector2& windowPixels) const;
    // The layout size the engine's screen takes for this window.
    Vector2 layoutSize(const Vector2& windowPixels) const;
    // A window pixel (origin top left, as the window reports it) to a layout point (origin
    // bottom left, as the engine's input takes it).
    Vector2 windowToLayout(const Vector2& windowPoint, const Vector2& windowPixels) const;

  private:
    Vector2 reference_;
    float match_;
};

}  // namespace engine::window
