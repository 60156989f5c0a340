#pragma once

#include <string>
#include <string_view>

namespace engine {

// ASCII lower case: key names and argument-table keys compare without case.
std::string lowerCase(std::string_view text);

}  // namespace engine
