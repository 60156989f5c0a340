/*
 * Reads a number with from_chars, which ignores the locale and rejects a leading '+', so one is
 * skipped by hand.
 */
#include "app/script/script_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace app::script {

bool ParseScriptNumber(std::string_view text, double& out) {
    if (text.empty()) {
        return false;
    }
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (*begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // The pointer test refuses leftovers, as in "3s"; isfinite refuses "inf" and "nan", which
    // from_chars accepts.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace app::script
