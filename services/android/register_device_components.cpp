/*
 * Adds the device components to the registry under text names, along with the fields and methods
 * to be reached by name. The strings are separate from the C++ identifiers: renaming a member does
 * not change its registered name, while a changed string breaks whatever still uses the old one.
 */
#include "services/android/register_device_components.h"

#include "engine/core/registry.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/render/texture.h"
#include "services/android/internet_check.h"
#include "services/android/ios_rate_menu_support_manager.h"
#include "services/android/native_android_rate_dialog_listener.h"
#include "services/android/zq_notification_permission.h"
#include "services/native/native_popups.h"

void RegisterDeviceComponents(engine::ComponentRegistry& reg) {
    // These three handlers take one text payload of the form "id|value", which NativePopups splits
    // itself.
    reg.add<NativePopups>("NativePopups")
        .method("OnAlertOk", &NativePopups::OnAlertOk)
        .method("OnConfirmResult", &NativePopups::OnConfirmResult)
        .method("OnPromptResult", &NativePopups::OnPromptResult);
    // "Internet" is the name InternetCheck passes to Invoke for its repeated check, so it must
    // stay registered even though "CheckConnection" leads to the same method.
    reg.add<InternetCheck>("InternetCheck")
        .method("Internet", &InternetCheck::CheckConnection)
        .method("CheckConnection", &InternetCheck::CheckConnection)
        .method("Retry_Btn_Clicked", &InternetCheck::Retry_Btn_Clicked);
    reg.add<ZQ_NotificationPermission>("ZQ_NotificationPermission");
    using Rate = NativeAndroidRateDialogListener;
    reg.add<Rate>("NativeAndroidRateDialogListener")
        .field("passiveStar", &Rate::passiveStar)
        .field("activeStar", &Rate::activeStar)
        .field("title", &Rate::title)
        .field("stars", &Rate::stars)
        .field("finalPanel", &Rate::finalPanel)
        .field("rateButton", &Rate::rateButton)
        .field("exitButton", &Rate::exitButton)
        .field("index", &Rate::index)
        .method("starsClicked", &Rate::starsClicked)
        .method("rateInStoreClicked", &Rate::rateInStoreClicked)
        .method("laterBtnClicked", &Rate::laterBtnClicked);
    using Ios = IOSRateMenuSupportManager;
    // The method string follows the member's spelling, capital L included.
    reg.add<Ios>("IOSRateMenuSupportManager")
        .field("txt_Loading", &Ios::txt_Loading)
        .field("txt_Ok", &Ios::txt_Ok)
        .field("timer", &Ios::timer)
        .method("okButtonCLicked", &Ios::okButtonCLicked);
}
