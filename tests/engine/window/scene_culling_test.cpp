/*
 * Checks the arithmetic that decides what is worth drawing: which lights reach a box, which boxes
 * the camera may see, what part of the screen they cover and which particles are alive. The tests
 * call plain functions on hand-made values, so no window or graphics context is needed. Functions
 * that fill a caller's vector get the same vector again and again, so each call must replace what
 * the last one left there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/window/frustum.h"
#include "engine/window/particle_field.h"
#include "engine/window/scene_lights.h"

namespace {

using engine::Bounds;
using engine::Vector3;
using engine::window::SceneLight;

// Brightness goes equally into all three colour channels, so lights made here differ in strength
// but not in hue.
SceneLight pointLight(const Vector3& at, float range, float brightness = 1.0f) {
    SceneLight l;
    l.position = at;
    l.range = range;
    l.color = {brightness, brightness, brightness};
    return l;
}

TEST(SceneLightsTest, ALightReachesBoxesWithinItsRangeAndASpotOnlyAhead) {
    SceneLight spot = pointLight({0, 1, 0}, 10.0f);
    spot.direction = {0, 0, 1};
    engine::window::setSpotCone(spot, 40.0f);
    // The cone is given as its full angle, so 40 degrees puts the outer edge 20 degrees off the
    // axis.
    EXPECT_NEAR(spot.cosOuter, std::cos(20.0f * 3.14159265f / 180.0f), 1e-5f);
    // A cosine shrinks as its angle grows, so the narrower inner cone has the larger value.
    EXPECT_GT(spot.cosInner, spot.cosOuter);

    struct Case {
        const char* what;
        Bounds box;
        bool point, spot;
    };
    // Bounds takes a centre and a full size. The box at z = 12 therefore starts at 11.5, past the
    // range of 10, while the one at z = -6 is near enough for the point light but behind the spot.
    const Case cases[] = {
        {"around the light", Bounds({0, 1, 0}, {1, 1, 1}), true, true},
        {"ahead within range", Bounds({0, 1, 6}, {1, 1, 1}), true, true},
        {"behind within range", Bounds({0, 1, -6}, {1, 1, 1}), true, false},
        {"beyond the range", Bounds({0, 1, 12}, {1, 1, 1}), false, false},
        // A wide ground under the light: its nearest point is 1 m below.
        {"a ground far wider than the range", Bounds({50, 0, 50}, {200, 0, 200}), true, true},
    };
    std::vector<int> out;
    for (const Case& c : cases) {
        const std::vector<SceneLight> point{pointLight({0, 1, 0}, 10.0f)};
        engine::window::lightsTouching(point, c.box, 8, out);
        EXPECT_EQ(out.size(), c.point ? 1u : 0u) << c.what;
        engine::window::lightsTouching({spot}, c.box, 8, out);
        EXPECT_EQ(out.size(), c.spot ? 1u : 0u) << c.what;
    }
}

TEST(SceneLightsTest, MoreLightsThanTheLimitKeepTheBrightest) {
    const std::vector<SceneLight> lights{pointLight({0, 0, 0}, 5, 0.2f),
                                         pointLight({1, 0, 0}, 5, 3.0f),
                                         pointLight({0, 0, 1}, 5, 1.0f)};
    std::vector<int> out;
    engine::window::lightsTouching(lights, Bounds({0, 0, 0}, {1, 1, 1}), 2, out);
    // The results are indices into lights. Light 0 is dropped for its brightness of 0.2 although
    // it sits at the very centre of the box.
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    engine::window::lightsTouching(lights, Bounds({0, 0, 0}, {1, 1, 1}), 0, out);
    EXPECT_TRUE(out.empty());
}

TEST(SceneLightsTest, WorldBoundsHoldTheTurnedBox) {
    // A 4 x 2 x 2 box turned 90 degrees about y and moved to (10, 0, 0).
    const Bounds b = engine::window::worldBounds(Bounds({1, 0, 0}, {4, 2, 2}), {0, 0, -1},
                                                 {0, 1, 0}, {1, 0, 0}, {10, 0, 0});
    // The box's own x axis now points along -z, so its centre (1, 0, 0) lands at (10, 0, -1) and
    // its length of 4 moves from x to z.
    EXPECT_NEAR(b.center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(b.center.z, -1.0f, 1e-5f);
    EXPECT_NEAR(b.size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.size().z, 4.0f, 1e-5f);
}

TEST(FrustumTest, SkipsWhatLiesOutsideAndCoversWhatIsBehindTheEye) {
    using engine::window::Mat4;
    // A camera at the origin looking along +z, 90 degrees high, square.
    const Mat4 vp = Mat4::perspective(90.0f, 1.0f, 0.5f, 100.0f) *
                    Mat4::view({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const engine::window::Frustum frustum(vp);
    struct Case {
        const char* what;
        Bounds box;
        bool seen;
    };
    // With 90 degrees of view the half width equals the depth, about 10 at z = 10. The box at x =
    // -12 spans -15 to -9 and so crosses the edge. The box around the eye has no corner in view,
    // as its corners lie at z = -200 or 200, so testing corners alone would miss it.
    const Case cases[] = {
        {"ahead", Bounds({0, 0, 10}, {1, 1, 1}), true},
        {"behind", Bounds({0, 0, -10}, {1, 1, 1}), false},
        {"beyond the far plane", Bounds({0, 0, 150}, {1, 1, 1}), false},
        {"left of the view", Bounds({-30, 0, 10}, {1, 1, 1}), false},
        {"reaching into the view from the side", Bounds({-12, 0, 10}, {6, 1, 1}), true},
        {"around the eye", Bounds({0, 0, 0}, {400, 1, 400}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.mayContain(c.box), c.seen) << c.what;
    }
    // Ahead in the middle: a small rectangle about the centre; with part behind the eye:
    // the whole screen.
    const auto centre = engine::window::screenRectOf(vp, Bounds({0, 0, 10}, {2, 2, 0}), 100, 100);
    // At depth 10 the box spans -0.1 to 0.1 of the half screen, which is pixels 45 to 55. The
    // tolerances leave room for rounding outwards.
    EXPECT_NEAR(centre[0], 45, 1);
    EXPECT_NEAR(centre[2], 11, 2);
    const auto around = engine::window::screenRectOf(vp, Bounds({0, 0, 0}, {2, 2, 2}), 100, 100);
    EXPECT_EQ(around, (std::array<int, 4>{0, 0, 100, 100}));
    // Boxes that do not meet overlap in nothing.
    EXPECT_EQ(engine::window::overlapOf(Bounds({0, 0, 0}, {2, 2, 2}), Bounds({5, 0, 0}, {2, 2, 2}))
                  .size()
                  .x,
              0.0f);
}

TEST(ParticleFieldTest, BirthsFollowTheRateLiveTheirLifetimeAndRepeat) {
    engine::window::EmitterSettings s;
    s.rate = 10.0f;
    s.lifetime = 2.0f;
    s.speed = 3.0f;
    s.maxParticles = 1000;
    std::vector<engine::window::Particle> out;
    struct Case {
        double playingFor;
        std::size_t alive;
    };
    // One at the start, then one each 0.1 s, the oldest leaving after 2 s.
    const Case cases[] = {{0.0, 1}, {0.55, 6}, {1.95, 20}, {10.0, 20}, {-1.0, 0}};
    for (const Case& c : cases) {
        engine::window::liveParticles(s, c.playingFor, out);
        EXPECT_EQ(out.size(), c.alive) << c.playingFor;
        for (const auto& p : out) {
            EXPECT_GE(p.age, 0.0f);
            EXPECT_LT(p.age, 1.0f);
            const float dist = std::sqrt(p.offset.x * p.offset.x + p.offset.y * p.offset.y +
                                         p.offset.z * p.offset.z);
            // Age is a fraction of the lifetime, not seconds: at age 0.5 a particle has flown 3 *
            // 2 * 0.5 = 3 units.
            EXPECT_NEAR(dist, s.speed * s.lifetime * p.age, 1e-3f);
            EXPECT_GT(p.offset.z, -1e-4f);  // ahead of the emitter within its spread
        }
    }
    engine::window::liveParticles(s, 1.234, out);
    std::vector<engine::window::Particle> again;
    engine::window::liveParticles(s, 1.234, again);
    ASSERT_EQ(out.size(), again.size());
    EXPECT_EQ(out.front().offset.x, again.front().offset.x);

    // The cap keeps the newest; nothing for a stopped rate or a broken time.
    s.maxParticles = 5;
    engine::window::liveParticles(s, 1.95, out);
    EXPECT_EQ(out.size(), 5u);
    // The newest particle comes last. Born at 1.9 s, it has an age of 0.05 / 2 = 0.025, while the
    // one before it is already at 0.075.
    EXPECT_LT(out.back().age, 0.05f);
    s.rate = 0.0f;
    engine::window::liveParticles(s, 1.0, out);
    EXPECT_TRUE(out.empty());
    s.rate = 10.0f;
    // NaN compares false with everything, so a plain test for negative time would let it through.
    engine::window::liveParticles(s, std::nan(""), out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
