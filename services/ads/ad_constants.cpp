#include "services/ads/ad_constants.h"

#include "engine/base/prefs.h"
#include "engine/core/engine.h"
#include "platform/device_services.h"
#include "services/ads/ad_controller.h"

namespace {

constexpr std::string_view kAdsKey = "ADS_KEY";
constexpr std::string_view kRateKey = "RATE_KEY";
constexpr std::string_view kGameSessionKey = "GameSession";
constexpr std::string_view kCrossPromotionMenuKey = "CP_Menu";

engine::Prefs& Store() {
    return engine::Engine::current().prefs();
}

// The switch keys change rarely and must survive a crash right after, so they reach storage
// at once.
void WriteAndSave(std::string_view key, int value) {
    Store().setInt(key, value);
    Store().save();
}

}  // namespace

bool AdConstants::shouldDisplayAds() {
    return Store().getInt(kAdsKey, 1) == 1;
}

void AdConstants::disableAds() {
    WriteAndSave(kAdsKey, 0);
    if (AdController* controller = AdController::instance.get()) {
        controller->HideBanner();
    }
}

void AdConstants::EnableAds() {
    WriteAndSave(kAdsKey, 1);
}

bool AdConstants::shouldDisplayRateMenu() {
    return Store().getInt(kRateKey, 1) == 1;
}

void AdConstants::userHasRatedApp() {
    WriteAndSave(kRateKey, 0);
}

bool AdConstants::shouldDisplayCPMenu() {
    return Store().getInt(kCrossPromotionMenuKey, 1) == 1;
}

void AdConstants::CountGameSession() {
    Store().setInt(kGameSessionKey, Store().getInt(kGameSessionKey, 0) + 1);
}

int AdConstants::getGameSession() {
    return Store().getInt(kGameSessionKey, 0);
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
    out += text;
    if (bold) {
        out += "</b>";
    }
    return out + "</color>";
}

void AdConstants::ResetStatics() {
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
