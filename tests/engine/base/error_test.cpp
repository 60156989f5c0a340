/*
 * Pins down helpers that give a typed exception or a fixed result where plain C++ would be
 * undefined: indexing, integer division and floating-point to int conversion. Errors are expected
 * either as their own type or as EngineError, so one handler for the base type covers them. The
 * tests share no state and need no order.
 */
#include "engine/base/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

TEST(ErrorTest, ReferenceErrorsDeriveFromEngineErrorAndNameTheType) {
    try {
        throw NullReferenceError("CarController");
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("CarController"), std::string::npos);
    }
    try {
        throw MissingReferenceError("Rigidbody");
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("Rigidbody"), std::string::npos);
    }
    EXPECT_EQ(MissingReferenceError("Rigidbody").targetType(), "Rigidbody");
}

TEST(ErrorTest, CheckedIndex) {
    std::vector<int> values{10, 20, 30};
    EXPECT_EQ(checkedIndex(values, 2), 30);
    checkedIndex(values, 0) = 11;
    EXPECT_EQ(values[0], 11);
    // 3 equals the size, the first invalid index. The low 32 bits of 1LL << 40 are zero, so
    // narrowing before the range check would turn it into a valid 0.
    for (long long bad : {-1LL, 3LL, 1LL << 40}) {
        EXPECT_THROW(checkedIndex(values, bad), IndexOutOfRangeError) << bad;
    }
    const float arr[2] = {1.5f, 2.5f};
    EXPECT_EQ(checkedIndex(arr, 1u), 2.5f);
    EXPECT_THROW(checkedIndex(arr, 2u), EngineError);
}

TEST(ErrorTest, CheckedDivideAndModulo) {
    EXPECT_EQ(checkedDivide(7, 2), 3);
    EXPECT_EQ(checkedDivide(-7, 2), -3);
    // Quotients truncate toward zero and the remainder keeps the dividend's sign: -7 = -2 * 3 - 1.
    EXPECT_EQ(checkedModulo(-7, 3), -1);
    EXPECT_EQ(checkedModulo(7, -3), 1);
    EXPECT_THROW(checkedDivide(1, 0), DivideByZeroError);
    EXPECT_THROW(checkedModulo(1, 0), DivideByZeroError);
    EXPECT_THROW(checkedDivide(std::int64_t{1}, std::int64_t{0}), EngineError);
    // The true quotient, 2147483648, does not fit and would overflow, so the result wraps back to
    // INT32_MIN.
    EXPECT_EQ(checkedDivide(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(checkedModulo(INT32_MIN, -1), 0);
    EXPECT_EQ(checkedDivide(INT64_MIN, std::int64_t{-1}), INT64_MIN);
}

TEST(ErrorTest, DefinedFloatToInt) {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN becomes 0, values out of range clamp to the nearest limit, and the rest drop their
    // fraction, so -2.9 gives -2.
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {std::nan(""), 0},
        {inf, INT32_MAX},
        {-inf, INT32_MIN},
        {3e9, INT32_MAX},
        {-3e9, INT32_MIN},
        {2147483648.0, INT32_MAX},
        {2147483647.9, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {-0.5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toIntDefined(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(toIntSaturating(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(toIntSaturating(1e20f), INT32_MAX);
    EXPECT_EQ(toIntSaturating(-1e20f), INT32_MIN);
    EXPECT_EQ(toIntSaturating(-7.99f), -7);
}

}  // namespace
}  // namespace engine
