/*
 * Converts a config value's stored text to a boolean or a number on each call, throwing
 * EngineError that quotes the original text when it does not fit.
 */
#include "platform/firebase/config_value.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

#include "engine/base/error.h"

namespace firebase {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

bool ConfigValue::BooleanValue() const {
    static constexpr std::array<std::string_view, 6> kTrue{"true", "1", "yes", "on", "y", "t"};
    static constexpr std::array<std::string_view, 7> kFalse{"false", "0", "no", "off",
                                                            "n",     "f", ""};
    // Lowercasing first makes the match ignore case, so YES is true; surrounding spaces are not
    // trimmed here, so " yes" throws.
    const std::string lower = Lower(text_);
    if (std::find(kTrue.begin(), kTrue.end(), lower) != kTrue.end()) {
        return true;
    }
    if (std::find(kFalse.begin(), kFalse.end(), lower) != kFalse.end()) {
        return false;
    }
    throw engine::EngineError("'" + text_ + "' is not a boolean value");
}

double ConfigValue::DoubleValue() const {
    std::string_view text = text_;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        // from_chars rejects a leading plus sign, so it is dropped first.
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: " +2.5 " yields 2.5, while "2.5x" stops before the x and
    // throws. Blank text and out-of-range numbers throw too.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        throw engine::EngineError("'" + text_ + "' is not a number");
    }
    return value;
}

}  // namespace firebase
