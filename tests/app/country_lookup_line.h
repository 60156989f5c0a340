#pragma once

#include <sstream>
#include <string>

namespace app_test {

// A headless run with no country service configured logs the country lookup's failure on every
// launch; the checks for a clean run look past that one line.
inline std::string WithoutCountryLookup(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line.find("Error fetching country: no country service configured") ==
            std::string::npos) {
            kept += line + "\n";
        }
    }
    return kept;
}

}  // namespace app_test
