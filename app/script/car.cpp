#include "app/script/command_table.h"

namespace app::script {

// car place, car push, car turn.
void AddCarCommands(CommandTable&) {}

}  // namespace app::script
