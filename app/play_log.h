#pragma once

#include <iosfwd>

#include "app/cli.h"
#include "engine/base/log.h"

namespace app {

// Sends the game's log to `err` as `play` was asked: with --log, every recorded line at or
// above the level, whatever the game's own filter says; with --device-log, only the lines
// that passed the filter (at or above the level; every level when none was given), as a
// phone's own log shows them. Lines recorded before the call are printed first by the same
// rule.
void ConnectPlayLog(engine::Log& log, const PlayOptions& options, std::ostream& err);

}  // namespace app
