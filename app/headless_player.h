#pragma once

#include <iosfwd>

#include "app/cli.h"

namespace app {

// Runs the game from build index 0 on a fixed 1/60 s clock, driving it with a script.
// Prints "scene <name>" on each scene change; returns the exit status (see RunCli).
int RunHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
