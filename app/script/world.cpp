#include "app/script/command_table.h"

namespace app::script {

// inspect, print, count, call.
void AddWorldCommands(CommandTable&) {}

}  // namespace app::script
