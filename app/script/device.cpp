#include <ostream>

#include "app/script/command_table.h"
#include "engine/base/device.h"

namespace app::script {
namespace {

void SetNetwork(CommandContext& c, const CommandArgs& args) {
    if (const auto network = engine::parseNetworkName(args.text(0))) {
        c.engine.device().reachability = *network;
    }
}

}  // namespace

void AddDeviceCommands(CommandTable& table) {
    table.add({"network", "none|carrier|lan",
               "sets how the device reaches the network (none: offline)", SetNetwork});
}

}  // namespace app::script
