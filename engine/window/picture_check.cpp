/*
 * Judges a screenshot by a chain of tests and returns the reason for the first one that fails. The
 * cheap tests of the whole picture come first: its size, a single colour, then equality with an
 * earlier picture. The probe test comes last and compares a small square of pixels with colours
 * sampled from the same picture, so no reference image is needed.
 */
#include "engine/window/picture_check.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace engine::window {
namespace {

// Colours closer than this (sum of the channel differences, 0..765) count as the same.
constexpr int kSameColour = 24;
// The square is 9 by 9, or 81 pixels, when it lies wholly inside the picture.
constexpr int kProbeRadius = 4;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb at(const Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

int distance(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

std::string checkPicture(const Picture& picture, const PictureExpectations& expect) {
    // The later pixel reads rely on this match between the buffer's size and four bytes for each
    // pixel.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return "there is no picture";
    }
    const Rgb first = at(picture, 0, 0);
    // One pixel that differs at all from the top left one settles it, so a normal picture leaves
    // the loops early.
    bool uniform = true;
    for (int y = 0; y < picture.height && uniform; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (distance(at(picture, x, y), first) > 0) {
                uniform = false;
                break;
            }
        }
    }
    if (uniform) {
        return "the picture is one colour";
    }
    // A picture of another size counts as different. Equality is exact, so a single changed byte
    // is enough to pass.
    if (expect.earlier != nullptr && expect.earlier->width == picture.width &&
        expect.earlier->height == picture.height && expect.earlier->rgba == picture.rgba) {
        return "the picture is the same as the earlier one (a frozen frame)";
    }
    if (expect.probe) {
        const int cx = static_cast<int>(expect.probe->x * picture.width);
        const int cy = static_cast<int>(expect.probe->y * picture.height);
        // Fractions of 1.0 fall outside: in a picture 640 wide, x = 1.0 gives column 640, one past
        // the last.
        if (cx < 0 || cy < 0 || cx >= picture.width || cy >= picture.height) {
            return "the probe point lies outside the picture";
        }
        // The sky (top centre), the ground (bottom centre), and whatever lies behind at the
        // probe's height (the row's two ends: a sky gradient or the horizon).
        const Rgb backgrounds[] = {at(picture, picture.width / 2, 1),
                                   at(picture, picture.width / 2, picture.height - 2),
                                   at(picture, 1, cy), at(picture, picture.width - 2, cy)};
        int differing = 0, total = 0;
        for (int y = cy - kProbeRadius; y <= cy + kProbeRadius; ++y) {
            for (int x = cx - kProbeRadius; x <= cx + kProbeRadius; ++x) {
                if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
                    continue;
                }
                ++total;
                const Rgb c = at(picture, x, y);
                // A pixel counts only when it is far from all four backgrounds; matching one of
                // them is enough to leave it out.
                if (std::all_of(std::begin(backgrounds), std::end(backgrounds),
                                [&](const Rgb& b) { return distance(c, b) > kSameColour; })) {
                    ++differing;
                }
            }
        }
        // At least half must differ: 41 of 81 pass and 40 do not. In a corner only 25 pixels are
        // counted, so 13 are needed.
        if (differing * 2 < total) {
            return "around the probe point the picture shows only sky or ground (" +
                   std::to_string(differing) + " of " + std::to_string(total) + " pixels differ)";
        }
    }
    return {};
}

}  // namespace engine::window
