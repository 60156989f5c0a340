#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Engine;
}

// The phone's own toast, alert, confirm and prompt dialogs. The Android UI thread builds each
// dialog; its answer comes back to the main thread at the next frame and runs the caller's
// one-shot action, found by the request's identifier.
class NativePopups : public engine::Component {
  public:
    static constexpr std::string_view BridgeGoName = "NativePopupsBridgeGO";

    // One open request; exactly one action is set.
    struct Req {
        std::function<void()> onOk;
        std::function<void(bool)> onBool;
        std::function<void(bool, const std::string&)> onBoolString;
    };

    static inline engine::Handle<NativePopups> _instance;
    static inline std::map<std::string, Req> _reqs;

    // Once when the game is loaded: makes the bridge object when there is none.
    static void Bootstrap(engine::Engine& engine);
    void Awake() override;

    static void ShowToast(const std::string& message, bool longDuration);
    static void ShowAlert(const std::string& title, const std::string& message,
                          const std::string& okText, std::function<void()> onOk);
    static void ShowConfirm(const std::string& title, const std::string& message,
                            const std::string& okText, const std::string& cancelText,
                            std::function<void(bool)> onResult);
    static void ShowPrompt(const std::string& title, const std::string& hint,
                           const std::string& okText, const std::string& cancelText,
                           std::function<void(bool, const std::string&)> onResult);

    // Message entry points; the payload is "<id>|<value>".
    void OnAlertOk(const std::string& payload);
    void OnConfirmResult(const std::string& payload);
    void OnPromptResult(const std::string& payload);
    // Identifier and value of an answer payload: split at the first "|" after position 0.
    static std::pair<std::string, std::string> SplitPayload(const std::string& payload);

    // Main thread: each request answers at most once.
    static void InvokeOk(const std::string& id);
    static void InvokeBool(const std::string& id, bool value);
    static void InvokeBoolString(const std::string& id, bool value, const std::string& text);

    static void ResetStatics();

    // Builds the dialogs on the Android UI thread.
    class AndroidImpl {
      public:
        // `relay` gets the pressed button (-1 positive, -2 negative) and, for a prompt, the
        // entered text; it runs on the UI thread.
        using Relay = std::function<void(int which, const std::string& text)>;
        static void ShowToast(engine::Engine& engine, const std::string& message,
                              bool longDuration);
        static void ShowAlert(engine::Engine& engine, const std::string& title,
                              const std::string& message, const std::string& okText, Relay relay);
        static void ShowConfirm(engine::Engine& engine, const std::string& title,
                                const std::string& message, const std::string& okText,
                                const std::string& cancelText, Relay relay);
        static void ShowPrompt(engine::Engine& engine, const std::string& title,
                               const std::string& hint, const std::string& okText,
                               const std::string& cancelText, Relay relay);
        class DialogClickProxy;
    };

  private:
    static std::string NewRequest(Req req);
};
