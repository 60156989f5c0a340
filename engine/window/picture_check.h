#pragma once

#include <optional>
#include <string>

#include "engine/base/math/vector2.h"
#include "engine/window/screenshot.h"

namespace engine::window {

// What a screenshot must show to count as a drawn frame.
struct PictureExpectations {
    // A point (fractions of width and height from the top left) where something stands in front
    // of the sky and the ground: most pixels around it must differ from the sky colour (top
    // centre of the picture), the ground colour (bottom centre) and the colours at both ends of
    // the probe's row (what lies behind at that height).
    std::optional<Vector2> probe;
    // A picture of an earlier moment that this one must differ from (a frozen frame does not).
    const Picture* earlier = nullptr;
};

// Empty when the picture passes; otherwise why it fails. A picture of one colour (a black or
// blank frame) always fails.
std::string checkPicture(const Picture& picture, const PictureExpectations& expect);

}  // namespace engine::window
