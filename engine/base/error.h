#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The one root of every error the engine raises. Dispatch points catch it (and anything else),
// log it and carry on with the next callee.
class EngineError : public std::runtime_error {
  public:
    explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

// Use of a handle that was never set.
class NullReferenceError : public EngineError {
  public:
    explicit NullReferenceError(std::string_view targetType);
    const std::string& targetType() const { return targetType_; }

  private:
    std::string targetType_;
};

// Use of a handle whose target has been destroyed (directly or by a scene load).
class MissingReferenceError : public EngineError {
  public:
    explicit MissingReferenceError(std::string_view targetType);
    const std::string& targetType() const { return targetType_; }

  private:
    std::string targetType_;
};

class IndexOutOfRangeError : public EngineError {
  public:
    IndexOutOfRangeError(long long index, std::size_t size);
};

class DivideByZeroError : public EngineError {
  public:
    DivideByZeroError() : EngineError("Attempted to divide by zero.") {}
};

// Checked element access: a negative or too-large index throws IndexOutOfRangeError instead of
// reading past the end.
template <typename Container, typename Index>
decltype(auto) checkedIndex(Container& container, Index index) {
    const auto size = static_cast<std::size_t>(std::size(container));
    const auto i = static_cast<long long>(index);
    if (i < 0 || static_cast<unsigned long long>(i) >= size) {
        throw IndexOutOfRangeError(i, size);
    }
    return container[static_cast<std::size_t>(i)];
}

// Integer division and remainder that throw DivideByZeroError on a zero divisor. The one
// overflowing case, INT_MIN / -1, wraps to INT_MIN (remainder 0) instead of trapping.
std::int32_t checkedDivide(std::int32_t numerator, std::int32_t denominator);
std::int32_t checkedModulo(std::int32_t numerator, std::int32_t denominator);
std::int64_t checkedDivide(std::int64_t numerator, std::int64_t denominator);
std::int64_t checkedModulo(std::int64_t numerator, std::int64_t denominator);

// Defined float-to-int conversion. NaN gives 0; +infinity and values at or above 2^31 give
// INT32_MAX; -infinity and values below -2^31 give INT32_MIN; everything else truncates toward
// zero (2.9 -> 2, -2.9 -> -2). Never undefined behaviour.
std::int32_t toIntDefined(double value);
inline std::int32_t toIntSaturating(float value) {
    return toIntDefined(static_cast<double>(value));
}

}  // namespace engine
