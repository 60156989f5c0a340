#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/base/error.h"

// Number and text formatting with fixed (invariant) rules: '.' decimal point, ',' groups of
// three, '-' sign. Never depends on the C or stream locale.
//
// Numeric formats (case-insensitive letters):
//   "" or "G"      default text (floats: shortest text that reads back as the same value)
//   "F<n>" / "N<n>" n decimals (default 2), "N" adds group separators
//   "D<n>"          integers only, at least n digits
//   custom          '0' digit or zero, '#' digit if significant, ',' between digit places
//                   turns on grouping, '.' decimal point; text before the first and after the
//                   last place is copied ("00" -> "01", "#" -> "" for 0, "0.0#").
// Rounding is half away from zero, decided on the shortest decimal text of the value, so
// 1.005f with "F2" gives "1.01" and 0.0625 with "F3" gives "0.063". A zero result never carries
// a minus sign. NaN and infinities print as "NaN", "Infinity" and "-Infinity" under any format.
namespace engine {

class FormatError : public EngineError {
  public:
    explicit FormatError(const std::string& message) : EngineError(message) {}
};

std::string formatInt(std::int64_t value);
// Shortest text that reads back as the same float32 (0.1f -> "0.1", 5 -> "5", 80.5 -> "80.5").
std::string formatFloat(float value);
std::string formatDouble(double value);
inline std::string formatBool(bool value) {
    return value ? "True" : "False";
}

// Throws FormatError for a format it does not understand.
std::string formatNumber(std::int64_t value, std::string_view format);
std::string formatNumber(float value, std::string_view format);
std::string formatNumber(double value, std::string_view format);

using FormatArg = std::variant<std::int64_t, float, double, bool, std::string>;

template <typename T>
FormatArg toFormatArg(const T& value) {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return value;
    } else if constexpr (std::is_integral_v<V>) {
        return static_cast<std::int64_t>(value);
    } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
        return value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        static_assert(std::is_same_v<V, void>, "unsupported argument type for formatComposite");
    }
}

// Replaces "{index[,width][:format]}" with the arguments; "{{" and "}}" are literal braces.
// A positive width right-aligns, a negative one left-aligns. Formats apply to numbers; bools
// print "True"/"False" and strings as they are. A bad placeholder or missing argument throws
// FormatError.
std::string formatCompositeArgs(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string formatComposite(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return formatCompositeArgs(format, {});
    } else {
        const FormatArg list[] = {toFormatArg(args)...};
        return formatCompositeArgs(format, list);
    }
}

}  // namespace engine
