/*
 * Judges rendered frames without a window: small pictures are painted in memory and passed to
 * checkPicture together with what is expected of them. The returned text names a problem, and an
 * empty text means the picture passed. An expectation may hold a point where something must stand
 * out, an earlier picture that must differ, or neither.
 */
#include <gtest/gtest.h>

#include "engine/window/picture_check.h"

namespace {

using engine::window::Picture;
using engine::window::PictureExpectations;

// A 40x40 picture: sky above, ground below, optionally a red box in the middle or a band of
// horizon haze across it.
Picture scene(bool box, unsigned char skyBlue = 230, bool band = false) {
    // The buffer starts at 255 and the loop writes three bytes of each pixel, so alpha stays
    // opaque.
    Picture p{40, 40, std::vector<unsigned char>(40 * 40 * 4, 255)};
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            unsigned char* px = &p.rgba[static_cast<std::size_t>(y * 40 + x) * 4];
            const bool inBox = box && x >= 15 && x < 25 && y >= 15 && y < 25;
            if (inBox) {
                px[0] = 200, px[1] = 20, px[2] = 20;
            } else if (band && y >= 17 && y < 23) {
                // Rows 17 to 22 include the middle row, 20, so a probe at (0.5, 0.5) lands on haze
                // instead of ground.
                px[0] = 220, px[1] = 220, px[2] = 220;
            } else if (y < 20) {
                px[0] = 120, px[1] = 160, px[2] = skyBlue;
            } else {
                px[0] = 90, px[1] = 90, px[2] = 80;
            }
        }
    }
    return p;
}

TEST(PictureCheckTest, PassesDrawnFramesAndFailsBlankFrozenOrEmptyOnes) {
    const Picture black{8, 8, std::vector<unsigned char>(8 * 8 * 4, 0)};
    const Picture withBox = scene(true);
    const Picture empty = scene(false);
    // Differs from withBox in the sky's blue alone, 240 against 230, which must be enough to count
    // as a change.
    const Picture later = scene(true, 240);
    const Picture haze = scene(false, 230, true);
    struct Case {
        const char* what;
        const Picture* picture;
        PictureExpectations expect;
        bool passes;
    };
    const Case cases[] = {
        {"black frame", &black, {}, false},
        {"no picture", nullptr, {}, false},
        {"sky and ground", &empty, {}, true},
        {"box at the probe", &withBox, {engine::Vector2(0.5f, 0.5f), nullptr}, true},
        {"nothing at the probe", &empty, {engine::Vector2(0.5f, 0.5f), nullptr}, false},
        {"probe on the sky", &withBox, {engine::Vector2(0.1f, 0.1f), nullptr}, false},
        {"probe on the horizon", &haze, {engine::Vector2(0.5f, 0.5f), nullptr}, false},
        {"probe outside", &withBox, {engine::Vector2(1.0f, 0.5f), nullptr}, false},
        {"same as before", &withBox, {std::nullopt, &withBox}, false},
        {"moved on", &later, {std::nullopt, &withBox}, true},
    };
    const Picture none;
    for (const Case& c : cases) {
        const std::string problem =
            engine::window::checkPicture(c.picture ? *c.picture : none, c.expect);
        EXPECT_EQ(problem.empty(), c.passes) << c.what << ": " << problem;
    }
}

}  // namespace
