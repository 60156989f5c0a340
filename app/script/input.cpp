#include "app/script/command_table.h"

namespace app::script {

void AddInputCommands(CommandTable&) {}

}  // namespace app::script
