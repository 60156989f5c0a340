#include <ostream>

#include "app/script/command_table.h"
#include "engine/base/device.h"
#include "platform/android/android_bridge.h"
#include "platform/review/review_stand_in.h"

namespace app::script {
namespace {

void SetNetwork(CommandContext& c, const CommandArgs& args) {
    if (const auto network = engine::parseNetworkName(args.text(0))) {
        c.engine.device().reachability = *network;
    }
}

// Covers what the shape "ok|fail [CODE]" cannot express: ok forbids a code and fail requires one.
// NoError is refused by name because SetReview uses that value to mean success.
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
    // The code is read only for fail: "review ok" has no second word, and text(1) would throw.
    store.setFailure(args.text(0) == "ok" ? review::ReviewErrorCode::NoError
                                          : review::ParseReviewErrorCode(args.text(1))
                                                .value_or(review::ReviewErrorCode::NoError));
}

android::DialogRecord OpenDialog(CommandContext& c) {
    // Whether a dialog is open is known only while the game runs, so this fails here with status 2
    // and not in an ArgumentCheck.
    const auto dialog = android::AndroidBridge::of(c.engine).newestOpenDialog();
    if (!dialog) {
        BadArgument("no dialog is open");
    }
    return *dialog;
}

void AnswerDialog(CommandContext& c, const CommandArgs& args) {
    android::AndroidBridge& bridge = android::AndroidBridge::of(c.engine);
    const android::DialogRecord dialog = OpenDialog(c);
    if (args.text(0) == "ok") {
        bridge.clickPositive(dialog.id);
    } else if (args.text(0) == "cancel") {
        bridge.clickNegative(dialog.id);
    } else {
        // The shape admits only ok, cancel and back, so what is left here is back.
        bridge.pressBackOrTouchOutside(dialog.id);
    }
}

void TypeIntoDialog(CommandContext& c, const CommandArgs& args) {
    const android::DialogRecord dialog = OpenDialog(c);
    if (!dialog.hint) {
        BadArgument("the open dialog has no text field");
    }
    android::AndroidBridge::of(c.engine).setEnteredText(dialog.id, args.rest(0));
}

void SetPermission(CommandContext& c, const CommandArgs& args) {
    // The second word is granted or denied by the shape, so denied is stored as false.
    c.engine.device().permissions[args.text(0)] = args.text(1) == "granted";
}

}  // namespace

void AddDeviceCommands(CommandTable& table) {
    table.add({"network", "none|carrier|lan",
               "sets how the device reaches the network (none: offline)", SetNetwork});
    table.add({"review", "ok|fail [CODE]",
               "later in-app reviews succeed, or fail with CODE (ErrorRequestingFlow, "
               "PlayStoreNotFound: the request; ErrorLaunchingFlow: the launch)",
               SetReview, CheckReview});
    table.add({"dialog", "ok|cancel|back",
               "presses the newest open dialog's positive or negative button, or the back key",
               AnswerDialog});
    // Matching prefers the longer command word, so "dialog input ok" types "ok" instead of
    // pressing a button.
    table.add({"dialog input", "TEXT...", "types TEXT into the newest open dialog's text field",
               TypeIntoDialog});
    table.add({"permission", "NAME granted|denied",
               "grants or denies a device permission (android.permission.POST_NOTIFICATIONS...)",
               SetPermission});
}

}  // namespace app::script
