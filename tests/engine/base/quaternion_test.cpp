/*
 * Checks the quaternion maths against fixed expected vectors, angles and components. Some tests
 * build a rotation from Euler degrees, an axis or a direction, then apply it to a vector and
 * compare the result component by component. Others measure Quaternion::angle between two
 * rotations, which ignores the sign of the quaternion. Only the yaw-90 test pins raw components.
 * No state is shared between tests, so they can run in any order.
 */
#include "engine/base/math/quaternion.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Default tolerance for each component of unit-sized vectors. Results in degrees need more room,
// so the Euler read-back test passes 2e-2 instead.
constexpr float kTol = 1e-4f;

// The checks are non-fatal, so one call can report all three components. Failures point at these
// lines rather than at the caller, which is why the larger tables add SCOPED_TRACE.
void expectNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(QuaternionTest, EulerRotatesByTheGameConventions) {
    const struct {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    } cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // positive yaw turns forward to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // positive pitch looks down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // positive roll lifts the right side
        {{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}},
        // z first (right to up), then x (up to forward), then y (forward to right).
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        {{90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        // Row {90, 90, 90} with input up: roll takes (0,1,0) to (-1,0,0), pitch about x leaves it
        // alone, and yaw takes left to forward, (0,0,1).
        expectNear(Quaternion::euler(c.euler) * c.input, c.expected);
    }
}

TEST(QuaternionTest, EulerOrderIsYawTimesPitchTimesRoll) {
    const Quaternion q = Quaternion::euler(30, 40, 50);
    // The rightmost factor acts first, so roll is applied before pitch and yaw. Three different
    // angles make a swapped order visible.
    const Quaternion composed =
        Quaternion::euler(0, 40, 0) * Quaternion::euler(30, 0, 0) * Quaternion::euler(0, 0, 50);
    EXPECT_NEAR(Quaternion::angle(q, composed), 0.0f, 1e-3f);
}

TEST(QuaternionTest, RawComponentsOfYaw90) {
    // A quaternion stores half the angle: sin 45° = cos 45° = 0.70711. Negating all four
    // components gives the same rotation but would fail here, so the sign is pinned too.
    const Quaternion q = Quaternion::euler(0, 90, 0);
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.y, 0.70711f, 1e-5f);
    EXPECT_NEAR(q.z, 0.0f, 1e-5f);
    EXPECT_NEAR(q.w, 0.70711f, 1e-5f);
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    const struct {
        Vector3 set;
        Vector3 expected;
    } cases[] = {
        {{-10, 370, 0}, {350, 10, 0}}, {{0, -90, 0}, {0, 270, 0}}, {{10, 20, 30}, {10, 20, 30}},
        {{-45, 0, -5}, {315, 0, 355}}, {{0, 0, 0}, {0, 0, 0}},     {{80, 200, 300}, {80, 200, 300}},
        {{90, 30, 0}, {90, 30, 0}},
    };
    for (const auto& c : cases) {
        // Angles are compared after wrapping: -10 reads back as 350 and 370 as 10. At pitch 90,
        // yaw and roll turn about the same line, so the split between them is a convention: {90,
        // 30, 0} expects all of it in yaw.
        const Vector3 e = Quaternion::euler(c.set).eulerAngles();
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        for (float v : {e.x, e.y, e.z}) {
            // A result such as -0.001 would pass the nearness check against 0, so the half-open
            // range is tested separately.
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        expectNear(e, c.expected, 2e-2f);
    }
}

TEST(QuaternionTest, AngleAxisInverseAndAngleBetween) {
    const Quaternion q = Quaternion::angleAxis(90, {0, 1, 0});
    expectNear(q * Vector3{0, 0, 1}, {1, 0, 0});
    expectNear(Quaternion::inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), q), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::angle(q, q), 0.0f, 1e-6f);
    // q and -q are the same rotation.
    EXPECT_NEAR(Quaternion::angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-6f);
}

TEST(QuaternionTest, LookRotation) {
    const struct {
        Vector3 forward;
        Vector3 up;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
        {{1, 1, 1}, {0, 1, 0}},  {{0, 1, 0}, {0, 1, 0}},  // up parallel to forward
        {{0, -1, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::lookRotation(c.forward, c.up);
        expectNear(q * Vector3::forward(), c.forward.normalized());
        const Vector3 up = q * Vector3::up();
        // The up hint only has to land on the same side. With forward parallel to it the resulting
        // up is perpendicular, giving a dot product of 0 that rounding may push slightly negative.
        EXPECT_GE(Vector3::dot(up, c.up), -1e-4f);
    }
    // A zero vector has no direction, so the result must be exactly identity. The next check also
    // leaves out the up argument and relies on its default.
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
    expectNear(Quaternion::lookRotation({1, 0, 0}) * Vector3::up(), {0, 1, 0});
}

TEST(QuaternionTest, InterpolationIsClampedAndShortest) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::euler(0, 90, 0);
    // Both functions must share one signature for this list to compile. They are compared at the
    // midpoint, where lerp and slerp agree by symmetry; at 0.25 they would differ.
    for (auto interp : {&Quaternion::lerp, &Quaternion::slerp}) {
        EXPECT_NEAR(Quaternion::angle(interp(a, b, 0.5f), Quaternion::euler(0, 45, 0)), 0, 1e-2f);
        EXPECT_NEAR(Quaternion::angle(interp(a, b, 2.0f), b), 0, 1e-2f);
        EXPECT_NEAR(Quaternion::angle(interp(a, b, -1.0f), a), 0, 1e-2f);
        // The negated target is the same rotation: still the short way.
        const Quaternion nb{-b.x, -b.y, -b.z, -b.w};
        // Without the sign flip, halfway to nb would be yaw -135, which is 180 degrees away from
        // the expected 45.
        EXPECT_NEAR(Quaternion::angle(interp(a, nb, 0.5f), Quaternion::euler(0, 45, 0)), 0, 1e-2f);
    }
    // The last argument is a step in degrees, not a fraction: 30 of the 90 degrees are covered.
    EXPECT_NEAR(Quaternion::angle(Quaternion::rotateTowards(a, b, 30), Quaternion::euler(0, 30, 0)),
                0, 1e-2f);
}

TEST(QuaternionTest, FromToRotation) {
    // The opposite vector (0,0,-1) has no unique turning axis, so only the landing point is
    // checked. (0,1,1) is not unit length, hence the normalized expectation.
    for (const Vector3& to : {Vector3{1, 0, 0}, Vector3{0, 0, -1}, Vector3{0, 1, 1}}) {
        expectNear(Quaternion::fromToRotation({0, 0, 1}, to) * Vector3{0, 0, 1}, to.normalized());
    }
}

}  // namespace
}  // namespace engine
