#pragma once

#include <optional>
#include <string_view>

#include "engine/core/time.h"

namespace app {

// Where the headless wall clock starts unless `--now` says otherwise, so a run replays.
inline constexpr std::string_view kDefaultStartInstant = "2026-01-01T00:00:00Z";

// Reads an ISO date-time: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fff]]" with an optional "Z" or
// "+HH:MM"/"-HH:MM" offset (none means UTC). Empty when it is not one.
std::optional<engine::Time::WallClock::time_point> ParseStartInstant(std::string_view text);

}  // namespace app
