/*
 * Widget calls change shared dialog and text-field state on a simulated UI thread and leave text
 * lines behind for the main thread to report. A runnable travels from Activity through post into
 * queued_, and pump hands it to uiThread_, waits for it, then emits the lines it recorded. The
 * driver calls look a dialog up by id and run their change as a job on that same thread, so widget
 * state has one writer at a time. mutex_ guards the queue, the shown dialogs, the toasts and the
 * pending lines, while permission requests stay on the main thread.
 */
#include "platform/android/android_bridge.h"

#include <algorithm>

#include "engine/base/error.h"
#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"

namespace android {

// Held through a shared pointer by the EditText, the builder and the dialogs built from it, so
// text entered through a dialog is what a later getText on that field returns.
struct EditTextState {
    std::string hint;
    std::string text;
};

// Copying this duplicates the record but shares the view and the listeners; create relies on that.
struct DialogState {
    DialogRecord record;
    std::shared_ptr<EditTextState> view;
    std::shared_ptr<DialogOnClickListener> positive;
    std::shared_ptr<DialogOnClickListener> negative;
};

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A hint takes the place of the message, so a dialog with both prints just the hint. Title Name,
// hint Nick and positive button OK give: dialog "Name" hint="Nick" [OK].
std::string DialogLine(const DialogRecord& d) {
    std::string line = "dialog " + Quoted(d.title);
    if (d.hint) {
        line += " hint=" + Quoted(*d.hint);
    } else if (d.message) {
        line += " " + Quoted(*d.message);
    }
    if (d.hasPositive) {
        line += " [" + d.positiveText + "]";
    }
    if (d.hasNegative) {
        line += " [" + d.negativeText + "]";
    }
    return line;
}

}  // namespace

JavaHandle::JavaHandle(AndroidBridge& bridge) : bridge_(&bridge) {
    bridge_->retain();
}
// The declared copy constructor suppresses an implicit move, so moving an object that holds a
// handle copies the handle and the count still equals the number of live handles.
JavaHandle::JavaHandle(const JavaHandle& other) : bridge_(other.bridge_) {
    bridge_->retain();
}
JavaHandle& JavaHandle::operator=(const JavaHandle& other) {
    if (this != &other) {
        other.bridge_->retain();
        bridge_->release();
        bridge_ = other.bridge_;
    }
    return *this;
}
JavaHandle::~JavaHandle() {
    bridge_->release();
}

// Always queues, even when called on the UI thread itself; the runnable starts with the next pump,
// not at once.
void Activity::runOnUiThread(std::function<void()> runnable) const {
    bridge().post(std::move(runnable));
}

Toast::Toast(AndroidBridge& bridge, std::string text, int duration)
    : handle_(bridge), text_(std::move(text)), duration_(duration) {}

Toast Toast::makeText(const Activity& activity, const std::string& text, int duration) {
    activity.bridge().requireUiThread("Toast.makeText");
    return Toast(activity.bridge(), text, duration);
}

void Toast::show() const {
    handle_.bridge().requireUiThread("Toast.show");
    handle_.bridge().toastShown(text_, duration_);
}

EditText::EditText(const Activity& activity)
    : handle_(activity.bridge()), state_(std::make_shared<EditTextState>()) {
    // Throwing here still destroys the handle_ built above, so a refused construction leaves the
    // live count unchanged.
    activity.bridge().requireUiThread("EditText");
}

// Rebuilds a usable field around existing state, taking a new counted handle. The global must not
// be null, since setHint and getText dereference it.
EditText::EditText(AndroidBridge& bridge, Global global)
    : handle_(bridge), state_(std::move(global)) {
    bridge.requireUiThread("EditText");
}

void EditText::setHint(const std::string& hint) {
    handle_.bridge().requireUiThread("EditText.setHint");
    state_->hint = hint;
}

// Hands back a snapshot; text entered afterwards does not change an Editable already obtained.
Editable EditText::getText() const {
    handle_.bridge().requireUiThread("EditText.getText");
    return Editable(handle_.bridge(), state_->text);
}

AlertDialog::AlertDialog(AndroidBridge& bridge, std::shared_ptr<DialogState> state)
    : handle_(bridge), state_(std::move(state)) {}

void AlertDialog::show() {
    handle_.bridge().requireUiThread("AlertDialog.show");
    state_->record.showing = true;
    handle_.bridge().dialogShown(state_);
}

void AlertDialog::dismiss() {
    handle_.bridge().requireUiThread("AlertDialog.dismiss");
    // The failure is raised before the flag is cleared, so a dialog whose dismiss throws still
    // counts as showing.
    if (handle_.bridge().dismissFails()) {
        throw engine::EngineError("AlertDialog.dismiss failed");
    }
    state_->record.showing = false;
}

int AlertDialog::id() const {
    return state_->record.id;
}

AlertDialogBuilder::AlertDialogBuilder(const Activity& activity)
    : handle_(activity.bridge()), state_(std::make_shared<DialogState>()) {
    activity.bridge().requireUiThread("AlertDialog.Builder");
}

AlertDialogBuilder& AlertDialogBuilder::setTitle(const std::string& title) {
    handle_.bridge().requireUiThread("AlertDialog.Builder.setTitle");
    state_->record.title = title;
    return *this;
}

AlertDialogBuilder& AlertDialogBuilder::setMessage(const std::string& message) {
    handle_.bridge().requireUiThread("AlertDialog.Builder.setMessage");
    state_->record.message = message;
    return *this;
}

AlertDialogBuilder& AlertDialogBuilder::setCancelable(bool cancelable) {
    handle_.bridge().requireUiThread("AlertDialog.Builder.setCancelable");
    state_->record.cancelable = cancelable;
    return *this;
}

AlertDialogBuilder& AlertDialogBuilder::setView(const EditText& view) {
    handle_.bridge().requireUiThread("AlertDialog.Builder.setView");
    // Keeps the field itself and not its hint, so a setHint made between this call and create
    // still reaches the dialog.
    state_->view = view.state();
    return *this;
}

AlertDialogBuilder& AlertDialogBuilder::setPositiveButton(
    const std::string& text, std::shared_ptr<DialogOnClickListener> listener) {
    handle_.bridge().requireUiThread("AlertDialog.Builder.setPositiveButton");
    state_->record.hasPositive = true;
    state_->record.positiveText = text;
    state_->positive = std::move(listener);
    return *this;
}

AlertDialogBuilder& AlertDialogBuilder::setNegativeButton(
    const std::string& text, std::shared_ptr<DialogOnClickListener> listener) {
    handle_.bridge().requireUiThread("AlertDialog.Builder.setNegativeButton");
    state_->record.hasNegative = true;
    state_->record.negativeText = text;
    state_->negative = std::move(listener);
    return *this;
}

// Works on a copy of the builder's state, so changing the builder afterwards leaves this dialog
// alone and a second create yields another dialog with its own id. Both would still share one text
// field, because only the pointer to it is copied.
AlertDialog AlertDialogBuilder::create() {
    AndroidBridge& bridge = handle_.bridge();
    bridge.requireUiThread("AlertDialog.Builder.create");
    auto dialog = std::make_shared<DialogState>(*state_);
    dialog->record.id = bridge.nextDialogId();
    if (dialog->view) {
        // The hint is frozen into the record here; a later setHint changes the field but not what
        // the record or the printed line shows.
        dialog->record.hint = dialog->view->hint;
    }
    return AlertDialog(bridge, std::move(dialog));
}

AndroidBridge& AndroidBridge::of(engine::Engine& engine) {
    return engine.findOrAddSystem<AndroidBridge>();
}

AndroidBridge::AndroidBridge(engine::Engine& engine)
    : engine_(engine),
      uiThread_([&engine](const std::string& message) { engine.log().exception(message); },
                "A runnable on the Android UI thread failed: ") {}

AndroidBridge::~AndroidBridge() = default;

void AndroidBridge::requireUiThread(std::string_view what) const {
    if (!onUiThread()) {
        const std::string text =
            std::string(what) + " may only be called on the Android UI thread.";
        // Logged as well as thrown, so the misuse stays on record even if the caller catches the
        // exception.
        engine_.log().error(text);
        throw engine::EngineError(text);
    }
}

void AndroidBridge::logException(const std::string& text) {
    engine_.log().exception(text);
}

void AndroidBridge::post(std::function<void()> runnable) {
    // The runnable, with every handle it captured, is gone before the UI thread reports idle.
    std::lock_guard lock(mutex_);
    queued_.push_back([runnable = std::move(runnable)]() mutable {
        auto local = std::move(runnable);
        // A moved-from std::function may still hold its target, so it is cleared explicitly. The
        // captures then live in local alone and die when it goes out of scope, also when the call
        // throws.
        runnable = nullptr;
        local();
    });
}

// The queue is swapped out and the lock dropped before anything runs, because runnables take
// mutex_ themselves when they show a widget or post more work. Work posted during the run lands in
// the emptied queue and waits for the next pump.
void AndroidBridge::pump() {
    engine_.checkMainThread("AndroidBridge::pump");
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        work.swap(queued_);
    }
    for (auto& runnable : work) {
        uiThread_.deliver(std::move(runnable));
    }
    // Without this wait the lines below could be collected before the runnables had recorded them.
    uiThread_.waitIdle();
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(shownLines_);
    }
    // Emitted with the lock released, so a listener may call back into methods that take mutex_,
    // such as toasts.
    for (const std::string& line : lines) {
        emit(line);
    }
}

void AndroidBridge::emit(const std::string& line) {
    if (listener_) {
        listener_(line);
    }
}

int AndroidBridge::nextDialogId() {
    std::lock_guard lock(mutex_);
    return nextDialogId_++;
}

// Entries are added on first show and stay after dismissal, so the order is that of first showing.
// Showing the same dialog again adds no second entry but does record another line.
void AndroidBridge::dialogShown(const std::shared_ptr<DialogState>& dialog) {
    std::lock_guard lock(mutex_);
    if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) {
        dialogs_.push_back(dialog);
    }
    shownLines_.push_back(DialogLine(dialog->record));
}

void AndroidBridge::toastShown(const std::string& text, int duration) {
    std::lock_guard lock(mutex_);
    toasts_.push_back({text, duration});
    // Any duration other than LENGTH_LONG prints as short: text Saved with duration 1 gives: toast
    // "Saved" long.
    shownLines_.push_back("toast " + Quoted(text) +
                          (duration == Toast::LENGTH_LONG ? " long" : " short"));
}

// Finds a dialog only once it has been shown; for one merely created the result is null and the
// drivers do nothing. The shared pointer keeps the state alive after the lock is released.
std::shared_ptr<DialogState> AndroidBridge::findDialog(int dialogId) const {
    std::lock_guard lock(mutex_);
    for (const auto& dialog : dialogs_) {
        if (dialog->record.id == dialogId) {
            return dialog;
        }
    }
    return nullptr;
}

// Must not be called from the UI thread, which would then wait for its own job to finish. A click
// does not close the dialog; it stays showing until the listener calls dismiss. Lines the listener
// causes are emitted at the next pump.
void AndroidBridge::click(int dialogId, bool positive) {
    std::shared_ptr<DialogState> dialog = findDialog(dialogId);
    if (!dialog) {
        return;
    }
    uiThread_.deliverAndJoin([this, dialog, positive] {
        // Tested inside the job because the flag is written on this thread; a click on a closed
        // dialog is ignored.
        if (!dialog->record.showing) {
            return;
        }
        const std::shared_ptr<DialogOnClickListener> listener =
            positive ? dialog->positive : dialog->negative;
        if (!listener) {
            return;
        }
        AlertDialog handle(*this, dialog);
        try {
            listener->onClick(handle, positive ? BUTTON_POSITIVE : BUTTON_NEGATIVE);
        } catch (const std::exception& e) {
            engine_.log().exception(std::string("A dialog's click listener failed: ") + e.what());
        }
    });
}

void AndroidBridge::clickPositive(int dialogId) {
    click(dialogId, true);
}

void AndroidBridge::clickNegative(int dialogId) {
    click(dialogId, false);
}

void AndroidBridge::pressBackOrTouchOutside(int dialogId) {
    std::shared_ptr<DialogState> dialog = findDialog(dialogId);
    if (!dialog) {
        return;
    }
    uiThread_.deliverAndJoin([dialog] {
        if (dialog->record.cancelable) {
            dialog->record.showing = false;
        }
    });
}

void AndroidBridge::setEnteredText(int dialogId, const std::string& text) {
    std::shared_ptr<DialogState> dialog = findDialog(dialogId);
    if (!dialog || !dialog->view) {
        return;
    }
    // Replaces the whole text in the shared field state, whether or not the dialog is still
    // showing.
    uiThread_.deliverAndJoin([dialog, text] { dialog->view->text = text; });
}

// Newest means last to be shown first, not highest id. With dialogs 1 and 2 shown in that order
// and 2 dismissed, the result is 1.
std::optional<DialogRecord> AndroidBridge::newestOpenDialog() const {
    const std::vector<DialogRecord> all = dialogs();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->showing) {
            return *it;
        }
    }
    return std::nullopt;
}

std::vector<DialogRecord> AndroidBridge::dialogs() const {
    // The records are written on the UI thread; reading them waits until it is idle.
    const_cast<platform::DeliveryThread&>(uiThread_).waitIdle();
    // Taken only after the wait: holding it while waiting would block a job that needs it, and
    // neither side could go on.
    std::lock_guard lock(mutex_);
    std::vector<DialogRecord> records;
    for (const auto& dialog : dialogs_) {
        records.push_back(dialog->record);
    }
    return records;
}

std::vector<ToastRecord> AndroidBridge::toasts() const {
    std::lock_guard lock(mutex_);
    return toasts_;
}

int AndroidBridge::SDK_INT() const {
    return engine_.device().sdkInt;
}

int AndroidBridge::checkSelfPermission(const Activity&, const std::string& permission) const {
    engine_.checkMainThread("ActivityCompat.checkSelfPermission");
    return hasPermission(permission) ? PERMISSION_GRANTED : PERMISSION_DENIED;
}

// Records the request and emits one line per permission, but grants nothing. An empty list is
// still recorded, with no line.
void AndroidBridge::requestPermissions(const Activity&, const std::vector<std::string>& permissions,
                                       int requestCode) {
    engine_.checkMainThread("ActivityCompat.requestPermissions");
    requests_.push_back({permissions, requestCode});
    for (const std::string& permission : permissions) {
        emit("permission request " + permission + " code=" + std::to_string(requestCode));
    }
}

std::vector<PackageInfo> AndroidBridge::getInstalledPackages(int) const {
    std::vector<PackageInfo> packages;
    for (const std::string& name : engine_.device().installedPackages) {
        packages.push_back({name});
    }
    return packages;
}

float AndroidBridge::displayDensity() const {
    return engine_.screen().density;
}

bool AndroidBridge::hasPermission(const std::string& permission) const {
    return engine_.device().permissionGranted(permission);
}

// Goes through the overload above with request code 0, then answers from a dispatcher task.
// Permission state is read when that task runs, so a grant made in between counts, and an unset
// callback is skipped.
void AndroidBridge::requestPermissions(const std::vector<std::string>& permissions,
                                       PermissionCallbacks callbacks) {
    requestPermissions(currentActivity(), permissions, 0);
    engine_.dispatcher().post([this, permissions, callbacks = std::move(callbacks)] {
        for (const std::string& permission : permissions) {
            const auto& answer = hasPermission(permission) ? callbacks.granted : callbacks.denied;
            if (answer) {
                answer(permission);
            }
        }
    });
}

}  // namespace android
