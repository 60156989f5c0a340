// The dialogs as the Android framework builds them, on its UI thread. Every Java handle made
// here is a local of the runnable, so all are released when it ends.
#include <memory>

#include "engine/core/engine.h"
#include "platform/android/android_bridge.h"
#include "services/native/native_popups.h"

// Listener for a dialog button. The wrapped callback decides which answer is sent, so one class
// serves the alert, confirm and prompt buttons alike.
class NativePopups::AndroidImpl::DialogClickProxy : public android::DialogOnClickListener {
  public:
    explicit DialogClickProxy(std::function<void(int)> cb) : _cb(std::move(cb)) {}

    // Runs on the UI thread: the answer first, then the dialog goes; a failing dismiss is
    // of no concern once the answer is on its way.
    void onClick(android::AlertDialog& dialog, int which) override {
        // A throwing callback is logged and goes no further, so it neither reaches the code that
        // reported the click nor skips the dismiss below.
        try {
            _cb(which);
        } catch (const std::exception& e) {
            dialog.bridge().logException(e.what());
        }
        try {
            dialog.dismiss();
        } catch (const std::exception&) {
        }
    }

  private:
    std::function<void(int)> _cb;
};

namespace {

using Proxy = NativePopups::AndroidImpl::DialogClickProxy;

// Makes a listener whose answer is fixed when the button is built. The click's own button number
// is ignored: with BUTTON_NEGATIVE here, a press gives relay(-2, ""). The relay is captured by
// value because the press comes long after the building runnable has ended.
std::shared_ptr<Proxy> Answer(const NativePopups::AndroidImpl::Relay& relay, int which) {
    return std::make_shared<Proxy>([relay, which](int) { relay(which, ""); });
}

}  // namespace

void NativePopups::AndroidImpl::ShowToast(engine::Engine& engine, const std::string& message,
                                          bool longDuration) {
    const android::Activity activity = android::AndroidBridge::of(engine).currentActivity();
    // The captures are copies, since the runnable may start after this call has returned and the
    // caller's strings are gone. A toast has no answer, so there is no relay.
    activity.runOnUiThread([activity, message, longDuration] {
        android::Toast::makeText(
            activity, message,
            longDuration ? android::Toast::LENGTH_LONG : android::Toast::LENGTH_SHORT)
            .show();
    });
}

void NativePopups::AndroidImpl::ShowAlert(engine::Engine& engine, const std::string& title,
                                          const std::string& message, const std::string& okText,
                                          Relay relay) {
    const android::Activity activity = android::AndroidBridge::of(engine).currentActivity();
    activity.runOnUiThread([activity, title, message, okText, relay] {
        android::AlertDialogBuilder builder(activity);
        // Not cancelable, so the back key cannot close the alert without an answer; the single
        // button is the way out.
        builder.setTitle(title).setMessage(message).setCancelable(false).setPositiveButton(
            okText, Answer(relay, android::BUTTON_POSITIVE));
        android::AlertDialog dialog = builder.create();
        dialog.show();
    });
}

void NativePopups::AndroidImpl::ShowConfirm(engine::Engine& engine, const std::string& title,
                                            const std::string& message, const std::string& okText,
                                            const std::string& cancelText, Relay relay) {
    const android::Activity activity = android::AndroidBridge::of(engine).currentActivity();
    // Title, texts and relay are copied into the runnable for its later run on the UI thread; the
    // references in the signature would not last that long.
    activity.runOnUiThread([activity, title, message, okText, cancelText, relay] {
        android::AlertDialogBuilder builder(activity);
        // Both buttons share one relay and differ just in the number they send: -1 for okText, -2
        // for cancelText.
        builder.setTitle(title)
            .setMessage(message)
            .setCancelable(true)
            .setPositiveButton(okText, Answer(relay, android::BUTTON_POSITIVE))
            .setNegativeButton(cancelText, Answer(relay, android::BUTTON_NEGATIVE));
        android::AlertDialog dialog = builder.create();
        dialog.show();
    });
}

void NativePopups::AndroidImpl::ShowPrompt(engine::Engine& engine, const std::string& title,
                                           const std::string& hint, const std::string& okText,
                                           const std::string& cancelText, Relay relay) {
    const android::Activity activity = android::AndroidBridge::of(engine).currentActivity();
    activity.runOnUiThread([activity, title, hint, okText, cancelText, relay] {
        android::AlertDialogBuilder builder(activity);
        builder.setTitle(title).setCancelable(true);
        android::EditText input(activity);
        // The hint is shown while the field is empty and is not part of its text, so pressing OK
        // on an untouched field relays an empty string.
        input.setHint(hint);
        builder.setView(input);
        // The field is read when the button is pressed, through a global reference, so no
        // handle of this runnable outlives it.
        android::AndroidBridge& bridge = activity.bridge();
        // Answer() cannot serve here, as it relays a fixed empty text. This listener wraps the
        // global reference in a new EditText at the press and relays what the field holds then.
        builder.setPositiveButton(
            okText, std::make_shared<Proxy>([relay, &bridge, field = input.global()](int) {
                relay(android::BUTTON_POSITIVE,
                      android::EditText(bridge, field).getText().toString());
            }));
        // Cancelling relays -2 with an empty text, so whatever was typed is dropped.
        builder.setNegativeButton(cancelText, Answer(relay, android::BUTTON_NEGATIVE));
        android::AlertDialog dialog = builder.create();
        dialog.show();
    });
}
