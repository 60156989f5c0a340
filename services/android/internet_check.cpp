#include "services/android/internet_check.h"

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "platform/device_services.h"
#include "services/native/native_popups.h"

namespace {
// The delayed call by name that runs CheckConnection; a delay of 0 runs at the next frame.
constexpr const char* kCheckCall = "Internet";
}  // namespace

void InternetCheck::Start() {
    Invoke(kCheckCall, 0.0f);
}

void InternetCheck::CheckConnection() {
    if (platform::IsInternetReachable(engine().device())) {
        Invoke(kCheckCall, 0.0f);
        return;
    }
    engine().log().info("No internet connection");
    // The answer may come after this scene is gone: the handle then refuses the call, and the
    // dialog's answer is logged and dropped.
    NativePopups::ShowAlert("No Internet Connection",
                            "Check Your Internet Connection And Try Again.", "Try Again",
                            [self = engine::handleOf(*this)] { self->Retry_Btn_Clicked(); });
}

void InternetCheck::Retry_Btn_Clicked() {
    CheckConnection();
}
