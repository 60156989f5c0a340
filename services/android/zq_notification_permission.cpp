/*
 * Counts starts in the preferences and, on some of them, requests the notification permission if
 * it is not granted. Below API level 33 it returns before counting, so those starts do not move
 * the cycle.
 */
#include "services/android/zq_notification_permission.h"

#include "engine/core/engine.h"
#include "platform/android/android_bridge.h"
#include "services/ads/ad_constants.h"
#include "state/prefs/pref_access.h"

namespace {
constexpr int kFirstAskingApiLevel = 33;
constexpr int kAskEvery = 5;
constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
}  // namespace

int ZQ_NotificationPermission::PremissionCount() {
    return GetPref(engine::Engine::current().prefs(), PrefKeys::PremissionCount);
}

void ZQ_NotificationPermission::SetPremissionCount(int count) {
    SetPref(engine::Engine::current().prefs(), PrefKeys::PremissionCount, count);
}

void ZQ_NotificationPermission::Start() {
    android::AndroidBridge& bridge = android::AndroidBridge::of(engine());
    if (bridge.SDK_INT() < kFirstAskingApiLevel) {
        return;
    }
    const int count = PremissionCount();
    // Stored before the early return below, so starts that do not ask count too. The old count
    // decides: 0, 5 and 10 ask, which are the first, sixth and eleventh counted starts.
    SetPremissionCount(count + 1);
    if (count != 0 && count % kAskEvery != 0) {
        return;
    }
    const android::Activity activity = bridge.currentActivity();
    if (bridge.checkSelfPermission(activity, kPermission) !=
        android::AndroidBridge::PERMISSION_GRANTED) {
        // The system prompt takes the foreground: the return shows no app-open ad.
        AdConstants::IsAdWasShowing = true;
        bridge.requestPermissions(activity, {kPermission}, 0);
    }
}
