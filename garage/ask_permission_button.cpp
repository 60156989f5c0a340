/*
 * Asks Android for storage access and routes the answer, which arrives later through callbacks.
 * The asker's id travels with the request: a grant is checked again and passed to the garage,
 * while a refusal is counted and the id decides which of the garage's panels opens. The garage is
 * reached through the mgm handle, and when that is empty the outcome is only logged.
 */
#include "garage/ask_permission_button.h"

#include <string>

#include "engine/base/device.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "platform/android/android_bridge.h"
#include "state/prefs/pref_access.h"

void AskPermissionButton::OnClick() {
    AskPermission(kAskedByPlayer);
}

// askTime is one of the kAskedBy values, not a time. The denied callback keeps a copy, because the
// answer comes after this call has returned.
void AskPermissionButton::AskPermission(int askTime) {
    // The answer comes at a later frame: the button may be gone by then (a scene load).
    const engine::Handle<AskPermissionButton> self = engine::handleOf(*this);
    android::AndroidBridge::PermissionCallbacks callbacks;
    callbacks.granted = [self](const std::string&) {
        if (AskPermissionButton* button = self.get()) {
            button->PermissionGranted();
        }
    };
    callbacks.denied = [self, askTime](const std::string&) {
        if (AskPermissionButton* button = self.get()) {
            button->PermissionDenied(askTime);
        }
    };
    android::AndroidBridge::of(engine()).requestPermissions({STORAGE_PERMISSION},
                                                            std::move(callbacks));
}

bool AskPermissionButton::CheckPermissions() const {
    engine::Engine& e = engine::Engine::current();
    // Other platforms count as permitted, and the bridge isn't touched there.
    if (!e.device().isAndroid) {
        return true;
    }
    return android::AndroidBridge::of(e).hasPermission(STORAGE_PERMISSION);
}

void AskPermissionButton::PermissionGranted() {
    // The callback alone isn't enough: if the permission still doesn't show as held, this becomes
    // a refusal by the player, so the denied panel opens even when the garage had asked.
    if (!CheckPermissions()) {
        PermissionDenied(kAskedByPlayer);
        return;
    }
    if (MainGarageManager* garage = mgm.get()) {
        garage->PermissionGranted();
    } else {
        engine().log().error("AskPermissionButton: no MainGarageManager (mgm) to restart");
    }
}

void AskPermissionButton::PermissionDenied(int askedTime) {
    engine::Prefs& prefs = engine().prefs();
    // Counted before the garage is looked up, so a refusal is recorded even when no panel can be
    // shown.
    SetPref(prefs, PrefKeys::DeniedPermission, GetPref(prefs, PrefKeys::DeniedPermission) + 1);
    MainGarageManager* garage = mgm.get();
    if (!garage) {
        engine().log().error("AskPermissionButton: no MainGarageManager (mgm) for the panels");
        return;
    }
    // A player who has just refused sees the denied panel; a request from the garage leads to the
    // ask panel. Any other id leaves the panels and their window as they are.
    if (askedTime == kAskedByPlayer) {
        garage_ui::SetActive(garage->permissionAskParent, false);
        garage_ui::SetActive(garage->permissionDeniedParent, true);
    } else if (askedTime == kAskedByGarage) {
        garage_ui::SetActive(garage->permissionAskParent, true);
        garage_ui::SetActive(garage->permissionDeniedParent, false);
    } else {
        return;
    }
    garage_ui::SetActive(garage->permissionRequiredWindowParent, true);
}

void RegisterAskPermissionButton(engine::ComponentRegistry& registry) {
    using A = AskPermissionButton;
    registry.add<A>("AskPermissionButton")
        .field("mgm", &A::mgm)
        .method("OnClick", &A::OnClick)
        .method("AskPermission", &A::AskPermission)
        .method("PermissionGranted", &A::PermissionGranted)
        .method("PermissionDenied", &A::PermissionDenied);
}
