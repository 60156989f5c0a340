#include <ostream>

#include "app/script/command_table.h"
#include "engine/base/device.h"
#include "platform/review/review_stand_in.h"

namespace app::script {
namespace {

void SetNetwork(CommandContext& c, const CommandArgs& args) {
    if (const auto network = engine::parseNetworkName(args.text(0))) {
        c.engine.device().reachability = *network;
    }
}

std::string CheckReview(const CommandArgs& args) {
    if (args.text(0) == "ok") {
        return args.has(1) ? "review ok takes no code" : "";
    }
    if (!args.has(1) || !review::ParseReviewErrorCode(args.text(1)) || args.text(1) == "NoError") {
        return "review fail takes ErrorRequestingFlow, PlayStoreNotFound or ErrorLaunchingFlow";
    }
    return "";
}

void SetReview(CommandContext& c, const CommandArgs& args) {
    review::ReviewStandIn& store = review::ReviewStandIn::of(c.engine);
    store.setFailure(args.text(0) == "ok" ? review::ReviewErrorCode::NoError
                                          : review::ParseReviewErrorCode(args.text(1))
                                                .value_or(review::ReviewErrorCode::NoError));
}

}  // namespace

void AddDeviceCommands(CommandTable& table) {
    table.add({"network", "none|carrier|lan",
               "sets how the device reaches the network (none: offline)", SetNetwork});
    table.add({"review", "ok|fail [CODE]",
               "later in-app reviews succeed, or fail with CODE (ErrorRequestingFlow, "
               "PlayStoreNotFound: the request; ErrorLaunchingFlow: the launch)",
               SetReview, CheckReview});
}

}  // namespace app::script
