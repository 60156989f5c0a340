/*
 * Lowers a copy of the text byte by byte, leaving the caller's characters untouched.
 */
#include "engine/media/lower_case.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace engine
