/*
 * Shows native toasts and dialogs and brings the answers back to the callers' actions on the main
 * thread. A dialog call stores its action in _reqs under a fresh id, and the relay handed to
 * AndroidImpl carries that id back through the dispatcher to an Invoke method, which removes the
 * entry before running the action. The On methods are a second way in, with id and value in one
 * text. The table is static, so the dialog calls do not need the bridge object that Awake keeps
 * across scene loads.
 */
#include "services/native/native_popups.h"

#include <exception>
#include <optional>

#include "engine/base/random.h"
#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

// Takes the entry out while handing it over, so an answer runs its action at most once; a second
// answer with the same id finds nothing. It also lets the action open a new dialog, which adds to
// the table, without disturbing the request in use.
std::optional<NativePopups::Req> TakeRequest(const std::string& id) {
    const auto it = NativePopups::_reqs.find(id);
    if (it == NativePopups::_reqs.end()) {
        return std::nullopt;
    }
    NativePopups::Req req = std::move(it->second);
    NativePopups::_reqs.erase(it);
    return req;
}

// A caller's action that throws is logged and dropped; its request is already gone.
template <class F>
void RunAction(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        engine::Engine::current().log().exception(e.what());
    }
}

// Carries an answer from the UI thread to the main thread, where the table lives.
NativePopups::AndroidImpl::Relay MakeRelay(engine::Engine& engine,
                                           std::function<void(int, std::string)> deliver) {
    return [&engine, deliver = std::move(deliver)](int which, const std::string& text) {
        // The text is captured by copy, since the reference need not outlast this call. The engine
        // is held by reference and so must outlive an open dialog.
        engine.dispatcher().post([deliver, which, text] { deliver(which, text); });
    };
}

}  // namespace

void NativePopups::Bootstrap(engine::Engine& engine) {
    if (_instance) {
        return;
    }
    // The new component's Awake sets _instance, which is what makes a later call return early.
    engine.createObject(std::string(BridgeGoName)).AddComponent<NativePopups>();
}

void NativePopups::Awake() {
    NativePopups* live = _instance.get();
    // With two bridges, the later one removes its own object and the first keeps the handle.
    if (live != nullptr && live != this) {
        engine().destroy(gameObject());
        return;
    }
    _instance = engine::handleOf(*this);
    // Covers a component that was added to an object with another name.
    gameObject().setName(std::string(BridgeGoName));
    engine().keepAcrossLoads(gameObject());
}

std::string NativePopups::NewRequest(Req req) {
    engine::Engine& engine = engine::Engine::current();
    // The table has no lock; it relies on being touched from the main thread only.
    engine.checkMainThread("NativePopups");
    std::string id = engine.random().guid();
    _reqs[id] = std::move(req);
    return id;
}

void NativePopups::ShowToast(const std::string& message, bool longDuration) {
    engine::Engine& engine = engine::Engine::current();
    engine.checkMainThread("NativePopups::ShowToast");
    AndroidImpl::ShowToast(engine, message, longDuration);
}

void NativePopups::ShowAlert(const std::string& title, const std::string& message,
                             const std::string& okText, std::function<void()> onOk) {
    // Only the slot for this kind of dialog is filled. An answer that came through another Invoke
    // method would use up the entry and run nothing.
    const std::string id = NewRequest({std::move(onOk), {}, {}});
    engine::Engine& engine = engine::Engine::current();
    AndroidImpl::ShowAlert(engine, title, message, okText,
                           MakeRelay(engine, [id](int, const std::string&) { InvokeOk(id); }));
}

void NativePopups::ShowConfirm(const std::string& title, const std::string& message,
                               const std::string& okText, const std::string& cancelText,
                               std::function<void(bool)> onResult) {
    const std::string id = NewRequest({{}, std::move(onResult), {}});
    engine::Engine& engine = engine::Engine::current();
    // Only -1 counts as a yes; any other value of which is delivered as false.
    AndroidImpl::ShowConfirm(
        engine, title, message, okText, cancelText,
        MakeRelay(engine, [id](int which, const std::string&) { InvokeBool(id, which == -1); }));
}

void NativePopups::ShowPrompt(const std::string& title, const std::string& hint,
                              const std::string& okText, const std::string& cancelText,
                              std::function<void(bool, const std::string&)> onResult) {
    const std::string id = NewRequest({{}, {}, std::move(onResult)});
    engine::Engine& engine = engine::Engine::current();
    AndroidImpl::ShowPrompt(engine, title, hint, okText, cancelText,
                            MakeRelay(engine, [id](int which, const std::string& text) {
                                // The typed text is passed on only with -1, and there an empty
                                // text still counts as true. OnPromptResult differs: it has no
                                // button value and takes an empty text as false.
                                if (which == -1) {
                                    InvokeBoolString(id, true, text);
                                } else {
                                    InvokeBoolString(id, false, "");
                                }
                            }));
}

// Only the first bar splits, so the value may hold bars itself: "7|a|b" gives "7" and "a|b".
// Without a bar, or with one in first place, the whole payload becomes the id and the value is
// empty.
std::pair<std::string, std::string> NativePopups::SplitPayload(const std::string& payload) {
    const std::size_t bar = payload.find('|');
    if (bar == std::string::npos || bar == 0) {
        return {payload, ""};
    }
    return {payload.substr(0, bar), payload.substr(bar + 1)};
}

void NativePopups::OnAlertOk(const std::string& payload) {
    InvokeOk(SplitPayload(payload).first);
}

void NativePopups::OnConfirmResult(const std::string& payload) {
    const auto [id, value] = SplitPayload(payload);
    // The match is exact, so a payload without a bar, whose value is empty, reads as false.
    InvokeBool(id, value == "OK");
}

void NativePopups::OnPromptResult(const std::string& payload) {
    const auto [id, value] = SplitPayload(payload);
    if (value.empty()) {
        InvokeBoolString(id, false, "");
    } else {
        InvokeBoolString(id, true, value);
    }
}

void NativePopups::InvokeOk(const std::string& id) {
    engine::Engine::current().checkMainThread("NativePopups::InvokeOk");
    // An unknown id ends here quietly. A request without an onOk action is still removed from the
    // table.
    if (auto req = TakeRequest(id); req && req->onOk) {
        RunAction(req->onOk);
    }
}

void NativePopups::InvokeBool(const std::string& id, bool value) {
    engine::Engine::current().checkMainThread("NativePopups::InvokeBool");
    if (auto req = TakeRequest(id); req && req->onBool) {
        RunAction([&] { req->onBool(value); });
    }
}

void NativePopups::InvokeBoolString(const std::string& id, bool value, const std::string& text) {
    engine::Engine::current().checkMainThread("NativePopups::InvokeBoolString");
    if (auto req = TakeRequest(id); req && req->onBoolString) {
        RunAction([&] { req->onBoolString(value, text); });
    }
}

void NativePopups::ResetStatics() {
    _instance = {};
    // Open requests are dropped without running their actions; an answer that arrives later finds
    // no entry.
    _reqs.clear();
}
