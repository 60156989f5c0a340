#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "platform/delivery_thread.h"

namespace engine {
class Engine;
}

// The phone's Android framework as the game reaches it, as a recorded stand-in: the activity and
// its UI thread, toasts, alert dialogs with text fields and click listeners, the API level,
// permissions, installed packages and the display density.
//
// The UI thread is a real thread of its own. Work posted with runOnUiThread waits in a queue;
// each frame the main thread hands the queue over and waits until it has run, so runs stay
// deterministic. Widget calls check that they run on that thread and throw otherwise.
namespace android {

class AndroidBridge;
struct DialogState;
struct EditTextState;

// One Java object handle held by the game. The bridge counts the live ones, so tests see that
// building a dialog leaks none.
class JavaHandle {
  public:
    explicit JavaHandle(AndroidBridge& bridge);
    JavaHandle(const JavaHandle& other);
    JavaHandle& operator=(const JavaHandle& other);
    ~JavaHandle();
    AndroidBridge& bridge() const { return *bridge_; }

  private:
    AndroidBridge* bridge_;
};

class Activity {
  public:
    explicit Activity(AndroidBridge& bridge) : handle_(bridge) {}
    void runOnUiThread(std::function<void()> runnable) const;
    AndroidBridge& bridge() const { return handle_.bridge(); }

  private:
    JavaHandle handle_;
};

class Toast {
  public:
    static constexpr int LENGTH_SHORT = 0;
    static constexpr int LENGTH_LONG = 1;
    static Toast makeText(const Activity& activity, const std::string& text, int duration);
    void show() const;

  private:
    Toast(AndroidBridge& bridge, std::string text, int duration);
    JavaHandle handle_;
    std::string text_;
    int duration_;
};

class Editable {
  public:
    Editable(AndroidBridge& bridge, std::string text) : handle_(bridge), text_(std::move(text)) {}
    std::string toString() const { return text_; }

  private:
    JavaHandle handle_;
    std::string text_;
};

class EditText {
  public:
    // A global reference: keeps the Java object alive without holding a local handle.
    using Global = std::shared_ptr<EditTextState>;

    explicit EditText(const Activity& activity);
    EditText(AndroidBridge& bridge, Global global);
    Global global() const { return state_; }
    void setHint(const std::string& hint);
    Editable getText() const;
    const std::shared_ptr<EditTextState>& state() const { return state_; }

  private:
    JavaHandle handle_;
    std::shared_ptr<EditTextState> state_;
};

class AlertDialog;

// A proxy object implementing this Java interface.
inline constexpr std::string_view kOnClickListenerInterface =
    "android.content.DialogInterface$OnClickListener";

class DialogOnClickListener {
  public:
    virtual ~DialogOnClickListener() = default;
    virtual void onClick(AlertDialog& dialog, int which) = 0;
};

inline constexpr int BUTTON_POSITIVE = -1;
inline constexpr int BUTTON_NEGATIVE = -2;

class AlertDialog {
  public:
    AlertDialog(AndroidBridge& bridge, std::shared_ptr<DialogState> state);
    void show();
    // Throws when the bridge's dismiss failure switch is on.
    void dismiss();
    int id() const;
    AndroidBridge& bridge() const { return handle_.bridge(); }

  private:
    JavaHandle handle_;
    std::shared_ptr<DialogState> state_;
};

class AlertDialogBuilder {
  public:
    explicit AlertDialogBuilder(const Activity& activity);
    AlertDialogBuilder& setTitle(const std::string& title);
    AlertDialogBuilder& setMessage(const std::string& message);
    AlertDialogBuilder& setCancelable(bool cancelable);
    AlertDialogBuilder& setView(const EditText& view);
    AlertDialogBuilder& setPositiveButton(const std::string& text,
                                          std::shared_ptr<DialogOnClickListener> listener);
    AlertDialogBuilder& setNegativeButton(const std::string& text,
                                          std::shared_ptr<DialogOnClickListener> listener);
    AlertDialog create();

  private:
    JavaHandle handle_;
    std::shared_ptr<DialogState> state_;
};

// What the fake keeps of a shown dialog (a copy, safe to read on the main thread).
struct DialogRecord {
    int id = 0;
    std::string title;
    std::optional<std::string> message;
    bool cancelable = true;
    std::optional<std::string> hint;  // set when a text field is the dialog's view
    std::string positiveText;
    std::string negativeText;
    bool hasPositive = false;
    bool hasNegative = false;
    bool showing = false;
};

struct ToastRecord {
    std::string text;
    int duration = Toast::LENGTH_SHORT;
};

struct PackageInfo {
    std::string packageName;
};

class AndroidBridge : public engine::EngineSystem {
  public:
    static AndroidBridge& of(engine::Engine& engine);
    explicit AndroidBridge(engine::Engine& engine);
    ~AndroidBridge() override;

    // The engine's Android player class's static field.
    Activity currentActivity() { return Activity(*this); }

    // Main thread: hands the queued runnables to the UI thread and waits until they ran, then
    // reports what they showed. Runs at the end of every frame.
    void pump();
    void onEndOfFrame() override { pump(); }
    bool onUiThread() const { return uiThread_.onThisThread(); }
    // Widget calls: an error, thrown, when not on the UI thread.
    void requireUiThread(std::string_view what) const;

    // Drivers, acting on the UI thread at once.
    void clickPositive(int dialogId);
    void clickNegative(int dialogId);
    // Dismisses a cancelable dialog; calls no listener.
    void pressBackOrTouchOutside(int dialogId);
    void setEnteredText(int dialogId, const std::string& text);
    // The newest dialog still showing.
    std::optional<DialogRecord> newestOpenDialog() const;
    std::vector<DialogRecord> dialogs() const;
    std::vector<ToastRecord> toasts() const;
    // Test switch: a dialog's dismiss throws.
    void setDismissFails(bool fails) { dismissFails_ = fails; }
    bool dismissFails() const { return dismissFails_; }
    int liveHandles() const { return liveHandles_.load(); }

    // System facts, from the engine's device facts (main thread).
    int SDK_INT() const;
    static constexpr int PERMISSION_GRANTED = 0;
    static constexpr int PERMISSION_DENIED = -1;
    int checkSelfPermission(const Activity& activity, const std::string& permission) const;
    void requestPermissions(const Activity& activity, const std::vector<std::string>& permissions,
                            int requestCode);
    struct PermissionRequest {
        std::vector<std::string> permissions;
        int requestCode = 0;
    };
    const std::vector<PermissionRequest>& permissionRequests() const { return requests_; }
    std::vector<PackageInfo> getInstalledPackages(int flags) const;
    float displayDensity() const;

    // The engine's runtime-permission bridge: the answer comes on the main thread at the next
    // frame, with each permission's state at that moment.
    bool hasPermission(const std::string& permission) const;
    struct PermissionCallbacks {
        std::function<void(const std::string&)> granted;
        std::function<void(const std::string&)> denied;
    };
    void requestPermissions(const std::vector<std::string>& permissions,
                            PermissionCallbacks callbacks);

    // Each shown dialog, toast and permission request as the headless player prints it.
    void setListener(std::function<void(const std::string&)> listener) {
        listener_ = std::move(listener);
    }

    // Thread-safe: how the widgets report a failure they swallow.
    void logException(const std::string& text);

    // Internal to the widgets.
    void retain() { ++liveHandles_; }
    void release() { --liveHandles_; }
    int nextDialogId();
    void dialogShown(const std::shared_ptr<DialogState>& dialog);
    void toastShown(const std::string& text, int duration);

  private:
    std::shared_ptr<DialogState> findDialog(int dialogId) const;
    void click(int dialogId, bool positive);
    void emit(const std::string& line);
    void post(std::function<void()> runnable);
    friend class Activity;

    engine::Engine& engine_;
    std::atomic<int> liveHandles_{0};
    std::atomic<bool> dismissFails_{false};
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::shared_ptr<DialogState>> dialogs_;
    std::vector<ToastRecord> toasts_;
    std::vector<std::string> shownLines_;
    int nextDialogId_ = 1;
    std::vector<PermissionRequest> requests_;
    std::function<void(const std::string&)> listener_;
    platform::DeliveryThread uiThread_;  // last: joins before the members above go
};

}  // namespace android
