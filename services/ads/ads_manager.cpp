/*
 * Passes the game's ad requests on to the live AdController. The controller is looked up at each
 * request, since it may not exist; without it banner and interstitial requests are dropped, while
 * a rewarded request pays out at once. An interstitial goes straight through or first waits behind
 * an ad-break panel. The remote flag picks which network shows the banner.
 */
#include "services/ads/ads_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "services/ads/ad_controller.h"
#include "services/ads/zq_admob.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_remote_config.h"

namespace {

constexpr const char* kBannerPlacement = "Banner";
constexpr float kAdBreakSeconds = 1.5f;

engine::Log& GameLog() {
    return engine::Engine::current().log();
}

}  // namespace

AdController* LiveAdController() {
    return AdController::instance.get();
}

void AdsManager::Awake() {
    // The first manager takes the handle; a later one leaves it alone, though its object is kept
    // across loads as well.
    if (!instance) {
        instance = engine::handleOf(*this);
    }
    engine().keepAcrossLoads(gameObject());
}

void AdsManager::ShowInterstitialAd(const std::string& placement, bool showAdBreak) {
    // Without the break, availability is not checked here; the request goes straight to ShowAd.
    if (!showAdBreak) {
        if (AdController* controller = LiveAdController()) {
            controller->ShowAd(AdController::AdType::INTERSTITIAL, placement, nullptr);
        }
        return;
    }
    // Checked before the panel opens, so the player does not sit through a break with no ad ready.
    if (!IsInterstitialAvailable()) {
        return;
    }
    if (AdsManager* host = instance.get()) {
        host->StartRoutine(host->AdBreak(placement));
    }
}

// The placement is taken by value because the routine outlives the call; a reference could dangle
// after the wait.
engine::Routine AdsManager::AdBreak(std::string placement) {
    if (engine::GameObject* panel = adBreakPanel.get()) {
        panel->SetActive(true);
    }
    co_await engine::WaitForRealSeconds{kAdBreakSeconds};
    // Panel and controller are fetched again, as either may have gone during the 1.5 seconds.
    if (engine::GameObject* panel = adBreakPanel.get()) {
        panel->SetActive(false);
    }
    if (AdController* controller = LiveAdController()) {
        controller->ShowAd(AdController::AdType::INTERSTITIAL, placement, nullptr);
    }
}

void AdsManager::ShowRewardedAd(const std::string& placement, std::function<void()> rewardAction) {
    if (AdController* controller = LiveAdController()) {
        controller->ShowAd(AdController::AdType::REWARDED, placement, std::move(rewardAction));
        return;
    }
    // With no controller the reward is given without an ad. The test matters because calling an
    // empty std::function throws.
    if (rewardAction) {
        rewardAction();
    }
}

void AdsManager::ShowMrec(const std::string& placement) {
    GameLog().info("<color=yellow>ShowMrec</color>");
    if (AdController* controller = LiveAdController()) {
        controller->ShowBannerAd(AdController::BannerAdTypes::NATIVE, placement);
    }
}

void AdsManager::HideMrec() {
    GameLog().info("<color=yellow>hideMrec</color>");
    if (AdController* controller = LiveAdController()) {
        controller->HideMRec();
    }
}

void AdsManager::ShowBanner() {
    if (ZQRemoteConfig::use_admob_banner) {
        if (ZqAdmob* wrapper = ZqAdmob::Instance.get()) {
            wrapper->ShowBanner();
        }
        return;
    }
    ShowMaxBanner();
}

// Hides both networks' banners without asking the flag, so it works whichever one was shown.
void AdsManager::HideBanner() {
    if (ZqAdmob* wrapper = ZqAdmob::Instance.get()) {
        wrapper->HideBanner();
    }
    HideMaxBanner();
}

void AdsManager::ShowMaxBanner() {
    if (AdController* controller = LiveAdController()) {
        controller->ShowBannerAd(AdController::BannerAdTypes::BANNER, kBannerPlacement);
    }
}

void AdsManager::HideMaxBanner() {
    if (AdController* controller = LiveAdController()) {
        controller->HideBanner();
    }
}

// Needs both a ready ad and a finished waiting gap; false without a controller.
bool AdsManager::IsInterstitialAvailable() {
    AdController* controller = LiveAdController();
    return controller && controller->IsInterstitialAdAvailable() &&
           controller->IsInterTimeComplete();
}

bool AdsManager::IsRewardedAvailable() {
    AdController* controller = LiveAdController();
    return controller && controller->IsRewardedAdAvailable();
}

void AdsManager::SendFirebaseEevents(const std::string& eventName) {
    std::string name = eventName;
    // Removes spaces only, not tabs: "Level 1 Start" becomes "Level1Start", logged as
    // "ZQ_Level1Start" when there is no analytics manager.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    if (ZQAnalysisManager* analytics = ZQAnalysisManager::Instance.get()) {
        analytics->CustomEvent(name);
        return;
    }
    GameLog().info("ZQ_" + name);
}
