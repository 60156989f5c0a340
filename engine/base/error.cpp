/*
 * Builds the texts of the engine's error types and gives integer division, remainder and
 * double-to-int conversion a defined result where plain C++ has undefined behaviour. The 32-bit
 * and 64-bit overloads forward to one template per operation, so both widths follow the same
 * rules. Nothing here keeps state, and a zero divisor is the one input that throws.
 */
#include "engine/base/error.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {

NullReferenceError::NullReferenceError(std::string_view targetType)
    : EngineError("Null reference: the handle to " + std::string(targetType) +
                  " was never assigned."),
      targetType_(targetType) {}

MissingReferenceError::MissingReferenceError(std::string_view targetType)
    : EngineError("Missing reference: the " + std::string(targetType) +
                  " this handle points to has been destroyed."),
      targetType_(targetType) {}

IndexOutOfRangeError::IndexOutOfRangeError(long long index, std::size_t size)
    : EngineError("Index " + std::to_string(index) + " is out of range (size " +
                  std::to_string(size) + ").") {}

namespace {

template <typename Int>
Int divide(Int numerator, Int denominator) {
    if (denominator == 0) {
        throw DivideByZeroError();
    }
    if (denominator == -1) {
        // Negate through the unsigned type so the most negative value wraps instead of trapping.
        using Unsigned = std::make_unsigned_t<Int>;
        return static_cast<Int>(Unsigned{0} - static_cast<Unsigned>(numerator));
    }
    return numerator / denominator;
}

template <typename Int>
Int modulo(Int numerator, Int denominator) {
    if (denominator == 0) {
        throw DivideByZeroError();
    }
    // Any integer is divisible by -1, so the answer is known. Evaluating the most negative value %
    // -1 would overflow like the division.
    if (denominator == -1) {
        return 0;
    }
    return numerator % denominator;
}

}  // namespace

std::int32_t checkedDivide(std::int32_t n, std::int32_t d) {
    return divide(n, d);
}
std::int32_t checkedModulo(std::int32_t n, std::int32_t d) {
    return modulo(n, d);
}
std::int64_t checkedDivide(std::int64_t n, std::int64_t d) {
    return divide(n, d);
}
std::int64_t checkedModulo(std::int64_t n, std::int64_t d) {
    return modulo(n, d);
}

std::int32_t toIntDefined(double value) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // NaN compares false with both limits below, so without this test it would reach the cast.
    if (std::isnan(value)) {
        return 0;
    }
    // 2^31 is exact as a double, and 2147483647.9 still passes and truncates to 2147483647.
    if (value >= 2147483648.0) {
        return kMax;
    }
    if (value < -2147483648.0) {
        return kMin;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace engine
