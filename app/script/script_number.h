#pragma once

#include <string_view>

namespace app::script {

// The largest counts and durations a script may ask for; beyond them a line is refused
// rather than left to run for days.
constexpr double kMaxFrames = 10'000'000.0;
constexpr double kMaxSeconds = 1'000'000.0;

// Reads a number argument strictly (the whole text must be a finite number).
bool ParseScriptNumber(std::string_view text, double& out);

}  // namespace app::script
