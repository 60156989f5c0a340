#include "app/script/command_table.h"

namespace app::script {

void AddFlowCommands(CommandTable&) {}

}  // namespace app::script
