/*
 * Answers the ad layer's yes-or-no questions from saved preferences and device services, and
 * restores the static switches. Saved values are read and written through the current engine on
 * every call, with no copy kept here, so an engine must exist before any of them is used.
 */
#include "services/ads/ad_constants.h"

#include "engine/base/prefs.h"
#include "engine/core/engine.h"
#include "platform/device_services.h"
#include "services/ads/ad_controller.h"
#include "state/prefs/pref_access.h"

namespace {

engine::Prefs& Store() {
    return engine::Engine::current().prefs();
}

}  // namespace

// The catalogue saves "ADS_KEY" and "RATE_KEY" at once on every write.
bool AdConstants::shouldDisplayAds() {
    // Any saved value other than 1 counts as off.
    return GetPref(Store(), PrefKeys::ADS_KEY) == 1;
}

void AdConstants::disableAds() {
    SetPref(Store(), PrefKeys::ADS_KEY, 0);
    // The switch is saved first, so the ads stay off even when no controller exists to hide a
    // banner.
    if (AdController* controller = AdController::instance.get()) {
        controller->HideBanner();
    }
}

void AdConstants::EnableAds() {
    // Only the saved switch changes; no banner is brought back here.
    SetPref(Store(), PrefKeys::ADS_KEY, 1);
}

bool AdConstants::shouldDisplayRateMenu() {
    return GetPref(Store(), PrefKeys::RATE_KEY) == 1;
}

void AdConstants::userHasRatedApp() {
    SetPref(Store(), PrefKeys::RATE_KEY, 0);
}

bool AdConstants::shouldDisplayCPMenu() {
    return GetPref(Store(), PrefKeys::CP_Menu) == 1;
}

void AdConstants::CountGameSession() {
    SetPref(Store(), PrefKeys::GameSession, GetPref(Store(), PrefKeys::GameSession) + 1);
}

int AdConstants::getGameSession() {
    return GetPref(Store(), PrefKeys::GameSession);
}

bool AdConstants::CanShowFirstAppOpen() {
    const int launches = getGameSession();
    const int divisor = firstAppOpenSession;
    if (divisor == 0) {
        return launches == 0;  // no modulo by zero
    }
    if (divisor == -1) {
        return true;  // every count is a multiple; also avoids INT_MIN % -1
    }
    // With the initial divisor 2, launch counts 2 and 4 pass and 3 does not.
    return launches % divisor == 0;
}

bool AdConstants::isInternetReachable() {
    return platform::IsInternetReachable(engine::Engine::current().device());
}

bool AdConstants::GetInternetStatus() {
    return isInternetReachable();
}

bool AdConstants::checkPackageAppIsPresent(std::string_view packageName) {
    return platform::IsPackageInstalled(engine::Engine::current().device(), packageName);
}

bool AdConstants::IsCurrentPackageAvailable(std::string_view packageName) {
    return checkPackageAppIsPresent(packageName);
}

void AdConstants::EnableGC() {
    platform::EnableGarbageCollection(engine::Engine::current().memory());
}

std::string AdConstants::Colorize(std::string_view text, std::string_view color, bool bold) {
    std::string out = "<color=" + std::string(color) + ">";
    if (bold) {
        out += "<b>";
    }
    // The bold pair sits inside the colour pair, so the closing order below must mirror the
    // opening one.
    out += text;
    if (bold) {
        out += "</b>";
    }
    return out + "</color>";
}

void AdConstants::ResetStatics() {
    // These values repeat the initialisers in the header, so change both together. Saved
    // preferences are left alone.
    showBannerAd = true;
    showNativeBannerAd = true;
    showInterstitialAd = true;
    showRewardedAd = true;
    showApplovinAppOpen = true;
    isLowEndDevice = false;
    limitAds = false;
    adDelay = 1;
    AdDelayReward = 2;
    firstAppOpenSession = 2;
    sawRewarded = false;
    IsAdWasShowing = false;
}
