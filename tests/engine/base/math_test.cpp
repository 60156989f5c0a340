/*
 * Pins down the numeric behaviour of scalar helpers, vectors, colours, curves and bounds, largely
 * through tables of inputs and expected results. Results that float arithmetic gives exactly are
 * compared with EXPECT_EQ, and those that pass through rounding get a small tolerance. Many cases
 * fix an edge where mathematics leaves a choice: crossed limits, NaN, empty ranges, near-zero
 * vectors, hue at a full turn. Damping is the one stateful part, since its velocity lives in the
 * caller's variable and has to be handed back on the next step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/math/math.h"

namespace engine {
namespace {

// With the limits crossed (10 to 0) the lower one decides, so both 5 and -5 give 10. NaN also
// lands on the lower limit instead of passing through.
TEST(ScalarMathTest, ClampLowerBoundWins) {
    const struct {
        float v, lo, hi, expected;
    } cases[] = {
        {5, 0, 10, 5},  {-1, 0, 10, 0},  {11, 0, 10, 10},
        {5, 10, 0, 10}, {-5, 10, 0, 10}, {std::nanf(""), 1, 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(math::clamp(c.v, c.lo, c.hi), c.expected) << c.v << " " << c.lo << " " << c.hi;
    }
    EXPECT_EQ(math::clamp(7, 10, 0), 10);
    EXPECT_EQ(math::clamp01(1.5f), 1.0f);
    EXPECT_EQ(math::clamp01(-0.5f), 0.0f);
}

TEST(ScalarMathTest, InterpolationAndSteps) {
    EXPECT_EQ(math::lerp(0, 10, 0.25f), 2.5f);
    EXPECT_EQ(math::lerp(0, 10, 2.0f), 10.0f);
    EXPECT_EQ(math::lerp(0, 10, -1.0f), 0.0f);
    // Same inputs as the clamped call two lines up: without the clamp, t = 2 runs on to 20.
    EXPECT_EQ(math::lerpUnclamped(0, 10, 2.0f), 20.0f);
    EXPECT_EQ(math::inverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(math::inverseLerp(10, 20, 30), 1.0f);
    // An empty range would divide by zero; the answer is defined as 0.
    EXPECT_EQ(math::inverseLerp(5, 5, 30), 0.0f);
    EXPECT_EQ(math::moveTowards(0, 10, 3), 3.0f);
    // The step is a positive distance in either direction, and the next case shows that it stops
    // at the target: 9 plus 3 gives 10, not 12.
    EXPECT_EQ(math::moveTowards(0, -10, 3), -3.0f);
    EXPECT_EQ(math::moveTowards(9, 10, 3), 10.0f);
}

// The difference takes the short way round, so 350 to 10 is +20, and an exact half turn counts as
// +180. lerpAngle adds a share of that difference to the start and does not wrap the result:
// halfway from 350 to 10 is 360, and from 720 to 10 it is 725.
TEST(ScalarMathTest, Angles) {
    const struct {
        float a, b, delta, lerpHalf;
    } cases[] = {
        {10, 30, 20, 20},  {350, 10, 20, 360}, {10, 350, -20, 0},
        {0, 180, 180, 90}, {-90, 90, 180, 0},  {720, 10, 10, 725},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(math::deltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << "->" << c.b;
        EXPECT_NEAR(math::lerpAngle(c.a, c.b, 0.5f), c.lerpHalf, 1e-4f) << c.a << "->" << c.b;
    }
    EXPECT_NEAR(math::lerpAngle(350, 10, 5.0f), 370.0f, 1e-4f);  // t clamped
    EXPECT_NEAR(math::repeat(370, 360), 10.0f, 1e-4f);
    // The result stays within 0 to 360 for negative input too, where fmod would return -10.
    EXPECT_NEAR(math::repeat(-10, 360), 350.0f, 1e-4f);
}

// Ties go to the even neighbour, so 12.5 gives 12 but 13.5 gives 14. A value too large for int
// stops at INT32_MAX, since a plain cast would be undefined.
TEST(ScalarMathTest, RoundingAndConversions) {
    const struct {
        float product;
        int expected;
    } cases[] = {{12.5f, 12}, {13.5f, 14},  {-2.5f, -2},       {0.5f, 0},
                 {1.5f, 2},   {2.4999f, 2}, {1e20f, INT32_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(math::roundHalfToEvenToInt(c.product), c.expected) << c.product;
    }
    // The product is formed in float32: 0.35f * 10 is 3.5 exactly in float, so it rounds to 4.
    EXPECT_EQ(math::roundHalfToEvenToInt(0.35f * 10.0f), 4);
    EXPECT_EQ(math::roundHalfToEven(12.5f), 12.0f);
    EXPECT_EQ(math::floorToInt(-1.5f), -2);
    EXPECT_EQ(math::ceilToInt(-1.5f), -1);
    EXPECT_EQ(math::ceilToInt(1.0001f), 2);
    // Casting NaN to int is undefined in C++, so 0 is the agreed result.
    EXPECT_EQ(math::floorToInt(std::nanf("")), 0);
    // Adding 1e-7f to 1 lands on the next representable float, about 1.19e-7 higher, so the two
    // really do differ here.
    EXPECT_TRUE(math::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(math::approximately(1.0f, 1.001f));
    EXPECT_TRUE(math::approximately(0.0f, 0.0f));
}

TEST(ScalarMathTest, SmoothDampApproachesWithoutOvershoot) {
    float velocity = 0.0f;
    float value = 0.0f;
    float previous = value;
    for (int i = 0; i < 200; ++i) {
        // The same velocity variable goes into each step; resetting it would restart the motion
        // from rest every frame. 200 steps of 1/60 s are about eleven smoothing times, enough to
        // settle within 1e-3.
        value = math::smoothDamp(value, 10.0f, velocity, 0.3f, math::kInfinity, 1.0f / 60.0f);
        EXPECT_LE(value, 10.0f);
        EXPECT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    // One step from rest: x = omega*dt = 2/0.5*0.1 = 0.4.
    velocity = 0.0f;
    const float x = 0.4f;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = -10.0f;
    // Omega is 4, so temp = (0 + 4 * -10) * 0.1 = -4, and the new value is 10 - 14 * 0.670, about
    // 0.62.
    const float temp = (0.0f + 4.0f * change) * 0.1f;
    const float expected = 10.0f + (change + temp) * decay;
    EXPECT_NEAR(math::smoothDamp(0.0f, 10.0f, velocity, 0.5f, math::kInfinity, 0.1f), expected,
                1e-5f);
    EXPECT_NEAR(velocity, (0.0f - 4.0f * temp) * decay, 1e-5f);
    // Max speed limits the step.
    velocity = 0.0f;
    // Without the limit the same formula would move about 1.7 in this step, well over the bound
    // checked below.
    const float limited = math::smoothDamp(0.0f, 100.0f, velocity, 1.0f, 1.0f, 0.1f);
    EXPECT_LT(limited, 0.2f);
    // Zero delta time changes nothing.
    velocity = 3.0f;
    // The value already sits on the target while the velocity is not zero; dividing by the time
    // step would turn that velocity into NaN or infinity.
    EXPECT_EQ(math::smoothDamp(5.0f, 5.0f, velocity, 1.0f, math::kInfinity, 0.0f), 5.0f);
    EXPECT_EQ(velocity, 3.0f);
    Vector3 v;
    // The inputs match the scalar step above along x, so the same expected value applies.
    const Vector3 p = Vector3::smoothDamp({}, {10, 0, 0}, v, 0.5f, math::kInfinity, 0.1f);
    EXPECT_NEAR(p.x, expected, 1e-5f);
}

TEST(VectorTest, Vector3Operations) {
    const Vector3 a{1, 2, 3};
    const Vector3 b{4, 5, 6};
    EXPECT_EQ(a + b, Vector3(5, 7, 9));
    EXPECT_EQ(b - a, Vector3(3, 3, 3));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_EQ(2.0f * a, Vector3(2, 4, 6));
    EXPECT_EQ(b / 2.0f, Vector3(2, 2.5f, 3));
    EXPECT_EQ(Vector3::dot(a, b), 32.0f);
    // The order of the operands matters: swapping them flips the sign of the result.
    EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3(3, 4, 0).magnitude(), 5.0f);
    EXPECT_EQ(Vector3(3, 4, 0).sqrMagnitude(), 25.0f);
    EXPECT_EQ(Vector3::distance({0, 0, 0}, {0, 3, 4}), 5.0f);
    EXPECT_EQ(Vector3::scale(a, b), Vector3(4, 10, 18));
    // The vector form clamps t as the scalar one does, so t = 2 stops at b.
    EXPECT_EQ(Vector3::lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
    // The part along the normal is removed: (1, 2, 3) loses its y of 2.
    EXPECT_EQ(Vector3::projectOnPlane({1, 2, 3}, {0, 1, 0}), Vector3(1, 0, 3));
}

// The cut-off is on length, not on single components: 1e-5 still gives zero and 2e-5 gives a unit
// vector. (0, 5e-6, 5e-6) is about 7e-6 long, so it falls below.
TEST(VectorTest, NormalizeGivesZeroForTinyVectors) {
    const struct {
        Vector3 v;
        Vector3 expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},     {{1e-5f, 0, 0}, {0, 0, 0}}, {{0, 5e-6f, 5e-6f}, {0, 0, 0}},
        {{2e-5f, 0, 0}, {1, 0, 0}}, {{0, 0, -7}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(approximately(c.v.normalized(), c.expected, 1e-6f)) << c.v.x;
    }
    EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero());
    EXPECT_EQ(Vector2(0, 3).normalized(), Vector2(0, 1));
}

TEST(VectorTest, UnsignedAngles) {
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {1, 0, 0}), 0.0f, 1e-3f);
    // A zero vector has no direction; the angle is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_NEAR(Vector2::angle({1, 0}, {0, -1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::angle({0, 1}, {1, 1}), 45.0f, 1e-4f);
    // Same vectors as the unsigned case above; a clockwise turn comes out negative.
    EXPECT_NEAR(Vector2::signedAngle({1, 0}, {0, -1}), -90.0f, 1e-4f);
}

// Hue is a fraction of a full turn, so green is 1/3 and orange, at 30 degrees, is 1/12. Greys and
// black have no hue, and both hue and saturation are then 0.
TEST(ColorTest, HsbRoundTripAndHueWrap) {
    const struct {
        Color rgb;
        HsbColor hsb;
    } cases[] = {
        {{1, 0, 0, 1}, {0, 1, 1, 1}},
        {{0, 1, 0, 1}, {1.0f / 3, 1, 1, 1}},
        {{0, 0, 1, 0.5f}, {2.0f / 3, 1, 1, 0.5f}},
        {{1, 0, 1, 1}, {5.0f / 6, 1, 1, 1}},
        {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f, 1}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{1, 0.5f, 0, 1}, {1.0f / 12, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const HsbColor h = c.rgb.toHsb();
        EXPECT_NEAR(h.h, c.hsb.h, 1e-5f);
        EXPECT_NEAR(h.s, c.hsb.s, 1e-5f);
        EXPECT_NEAR(h.b, c.hsb.b, 1e-5f);
        EXPECT_EQ(h.a, c.hsb.a);
        const Color back = Color::fromHsb(c.hsb);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
        EXPECT_EQ(back.a, c.rgb.a);
    }
    // Hue 1 is a full turn and means red again, the same as hue 0.
    EXPECT_EQ(Color::fromHsb(1, 1, 1, 1), Color::fromHsb(0, 1, 1, 1));
    EXPECT_EQ(Color::fromHsb(1, 1, 1, 1), Color(1, 0, 0, 1));
    // A trace of blue puts the hue about 0.001 / 6 below a full turn; it has to stay under 1 and
    // not round up.
    EXPECT_LT(Color(1, 0, 0.001f, 1).toHsb().h, 1.0f);
}

TEST(CurveTest, EvaluatesKeysAndHoldsOutsideTheRange) {
    Curve curve;
    // A curve without keys evaluates to 0 and does not fail.
    EXPECT_EQ(curve.evaluate(3), 0.0f);
    EXPECT_EQ(curve.addKey(0, 100), 0);
    EXPECT_EQ(curve.addKey(5000, 400), 1);
    EXPECT_EQ(curve.addKey(2500, 300), 1);   // lands between the two
    // -1 means nothing was added; the table below still finds 300 at this time, not 999.
    EXPECT_EQ(curve.addKey(2500, 999), -1);  // a time already taken
    const struct {
        float time, value;
    } cases[] = {{0, 100}, {2500, 300}, {5000, 400}, {-50, 100}, {1e9f, 400}, {5000.5f, 400}};
    for (const auto& c : cases) {
        EXPECT_NEAR(curve.evaluate(c.time), c.value, 1e-3f) << c.time;
    }
    // Halfway in time between 100 and 300. The curve is smooth, so just the bounds are checked,
    // not a linear 200.
    const float mid = curve.evaluate(1250);
    EXPECT_GT(mid, 100.0f);
    EXPECT_LT(mid, 300.0f);
    // The middle key's tangent is the slope between its neighbours.
    EXPECT_NEAR(curve.keys()[1].inTangent, 300.0f / 5000.0f, 1e-6f);
}

TEST(CurveTest, MoveKeyResortsAndLinearTangentsInterpolateLinearly) {
    // The keys lie on value = time with slope 1 on both sides, which makes the cubic between them
    // a straight line.
    Curve curve({{0, 0, 1, 1}, {10, 10, 1, 1}, {20, 20, 1, 1}});
    EXPECT_NEAR(curve.evaluate(5), 5.0f, 1e-4f);
    // The return value is the key's new index: at time 30 it sorts last, and the others move down
    // by one. Indices held from before a move may point at another key.
    EXPECT_EQ(curve.moveKey(0, {30, 5, 0, 0}), 2);
    EXPECT_EQ(curve.keys()[0].time, 10.0f);
    EXPECT_EQ(curve.evaluate(40), 5.0f);
    // Moving onto another key's time keeps the old time.
    EXPECT_EQ(curve.moveKey(0, {20, 7, 0, 0}), 0);
    // The refused time does not cancel the rest of the move: value 7 and the zero tangents are
    // stored at time 10.
    EXPECT_EQ(curve.keys()[0], (Keyframe{10, 7, 0, 0}));
    EXPECT_THROW(curve.moveKey(5, {}), IndexOutOfRangeError);
    Curve single({{3, 42, 0, 0}});
    EXPECT_EQ(single.evaluate(-1), 42.0f);
    EXPECT_EQ(single.evaluate(10), 42.0f);
}

TEST(BoundsTest, EncapsulateAndExtents) {
    // The second argument is the full size, so extents are half of it and the box spans -1 to 1.
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(b.extents, Vector3(1, 1, 1));
    // Growing moves the centre as well: x now spans -1 to 3, which puts the centre at 1.
    b.encapsulate(Vector3{3, 0, 0});
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    // This box is 1 high around y = 5, so its top is at 5.5.
    b.encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_EQ(b.max().y, 5.5f);
    EXPECT_TRUE(b.contains({0, 5, 0}));
    EXPECT_FALSE(b.contains({0, 6, 0}));
    const Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.contains({0, 0}));
    // The rectangle includes its low edges but not its high ones, so two rectangles side by side
    // do not both claim the shared edge.
    EXPECT_FALSE(r.contains({10, 0}));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
}

}  // namespace
}  // namespace engine
