#pragma once

#include <string>
#include <vector>

// Remote values that hold a bare JSON array.
namespace JsonHelper {

template <typename T>
struct Wrapper {
    std::vector<T> array;
};

// The array that `json` (a JSON array text, "[\"a\",\"b\"]") holds. The text is read as the
// `array` member of a wrapping object, so malformed text, empty text included, and elements that
// are not texts throw engine::JsonError.
std::vector<std::string> FromJson(const std::string& json);

}  // namespace JsonHelper
