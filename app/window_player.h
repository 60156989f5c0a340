#pragma once

#include <iosfwd>

#include "app/cli.h"

namespace app {

// Plays the game in a desktop window from build index 0 on the real clock until the window
// closes or the game quits. Status 2 when no window can be opened (no display).
int RunWindow(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
