#include "app/script/command_table.h"

namespace app::script {

void AddPrefsCommands(CommandTable&) {}

}  // namespace app::script
