/*
 * Derives one scale factor from the window and reference sizes, and both conversions divide by it,
 * so layout and pointer positions agree as long as they are given the same window size.
 */
#include "engine/window/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine::window {

CanvasScaler::CanvasScaler(Vector2 reference, float matchWidthOrHeight)
    : reference_(reference), match_(std::clamp(matchWidthOrHeight, 0.0f, 1.0f)) {}

float CanvasScaler::scale(const Vector2& windowPixels) const {
    if (windowPixels.x <= 0.0f || windowPixels.y <= 0.0f || reference_.x <= 0.0f ||
        reference_.y <= 0.0f) {
        // A minimised window or an empty reference has no logarithm to take; 1 also keeps the
        // callers' divisions valid.
        return 1.0f;
    }
    // With reference 1920x1080, window 960x1080 and match 0.5 the logs are -1 and 0, giving
    // 2^-0.5, about 0.71.
    const float logWidth = std::log2(windowPixels.x / reference_.x);
    const float logHeight = std::log2(windowPixels.y / reference_.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

Vector2 CanvasScaler::layoutSize(const Vector2& windowPixels) const {
    const float s = scale(windowPixels);
    return {std::max(1.0f, std::round(windowPixels.x / s)),
            std::max(1.0f, std::round(windowPixels.y / s))};
}

Vector2 CanvasScaler::windowToLayout(const Vector2& windowPoint,
                                     const Vector2& windowPixels) const {
    const float s = scale(windowPixels);
    return {windowPoint.x / s, (windowPixels.y - windowPoint.y) / s};
}

}  // namespace engine::window
