/*
 * Forwards ad, banner and analytics calls to the components that do the work, and sorts the device
 * by its memory at start. Medium rectangles, rewarded ads and one kind of banner go to
 * AdController; the other banner goes to the BannerAdController in m_BannerAdController. Handles
 * are resolved on each call, so a missing target is skipped rather than dereferenced. The country
 * flag decides which banner follows an app-open ad.
 */
#include "services/ads/legacy/my_ads_script.h"

#include "engine/core/game_object.h"
#include "services/ads/ad_controller.h"
#include "services/ads/legacy/banner_ad_controller.h"
#include "services/ads/legacy/country_checker.h"
#include "services/analytics/zq_analysis_manager.h"
#include "state/prefs/pref_access.h"

namespace {

// Memory at or above this counts as three gigabytes.
constexpr int kThreeGbMB = 2500;
constexpr float kBannerDelaySeconds = 14.0f;
// Counted in real time, while kBannerDelaySeconds is counted in game time.
constexpr float kDialogSeconds = 5.0f;

void Say(const std::string& text) {
    engine::Engine::current().log().info(text);
}

}  // namespace

// Returns the cached object while it lives and searches the loaded scenes only when it is gone.
// The one found is kept across loads, so the handle outlasts a scene change. Callers must check
// for null, which means that no loaded scene holds one.
MyAdsScript* MyAdsScript::Instance() {
    if (MyAdsScript* live = instance_.get()) {
        return live;
    }
    engine::Engine& engine = engine::Engine::current();
    instance_ = engine.findObjectOfType<MyAdsScript>();
    if (MyAdsScript* found = instance_.get()) {
        engine.keepAcrossLoads(found->gameObject());
        return found;
    }
    return nullptr;
}

void MyAdsScript::Start() {
    UnlockFirstTwoGuns();
    CheckDeviceRam();
}

// Runs at every Start and writes 1 to both slots, whatever they held before.
void MyAdsScript::UnlockFirstTwoGuns() {
    SetPref(engine().prefs(), PrefKeys::Slot0, 1);
    SetPref(engine().prefs(), PrefKeys::Slot10, 1);
}

// Sets both flags from the reported megabytes. With the default maxRAMAllowed of 2048, 4096 clears
// both, 2200 sets only lowDevice, and 2048 sets both because that comparison is inclusive.
void MyAdsScript::CheckDeviceRam() {
    const int memory = engine().device().systemMemoryMB;
    Say("RAM: " + std::to_string(memory));
    if (memory >= kThreeGbMB) {
        twoGbRam = false;
        lowDevice = false;
        Say("Device has 3GB or more than 3GB of RAM.");
        return;
    }
    lowDevice = true;
    twoGbRam = memory <= maxRAMAllowed;
    Say(twoGbRam ? "Device is low end" : "Device is high end");
    Say("Device has less than 3GB of RAM.");
}

void MyAdsScript::InitializeAdMob() {
    InitializeLegacyAdmob(*this, answer_);
}

engine::Routine MyAdsScript::Init() {
    co_await engine::WaitForSeconds{kBannerDelaySeconds};
    // Resolved after the wait, so a controller destroyed during those 14 seconds is simply
    // skipped.
    if (BannerAdController* banner = m_BannerAdController.get()) {
        banner->RequestBanner();
    }
}

void MyAdsScript::LogEvent(const std::string& message) {
    Say("ZQAnalytics EVENT: " + message);
    // The event is logged above in any case, but reaches analytics only while a manager is alive.
    if (ZQAnalysisManager* analytics = ZQAnalysisManager::Instance.get()) {
        analytics->CustomEvent(message);
    }
}

void MyAdsScript::ShowInterstatialAd(const std::string&) {
    Say("======================= Show Interstitial =======================");
}

void MyAdsScript::ShowInterstatial(const std::string&) {
    Say("======================= Show Interstitial =======================");
}

void MyAdsScript::showAdmobBanner() {
    if (BannerAdController* banner = m_BannerAdController.get()) {
        banner->ShowBanner();
    }
    // Written even when there is no banner controller, so this line proves the call and not a
    // visible banner. The other show and hide methods log the same way.
    Say("======================= Show ADMOB Banner =======================");
}

void MyAdsScript::hideAdmobBanner() {
    if (BannerAdController* banner = m_BannerAdController.get()) {
        banner->HideBanner();
    }
    Say("======================= Hide ADMOB Banner =======================");
}

void MyAdsScript::showMaxBanner(const std::string& placement) {
    if (AdController* controller = AdController::instance.get()) {
        controller->ShowBannerAd(AdController::BannerAdTypes::BANNER, placement);
    }
    Say("======================= Show Max Banner =======================");
}

void MyAdsScript::hideMaxBanner() {
    if (AdController* controller = AdController::instance.get()) {
        controller->HideBannerAd(AdController::BannerAdTypes::BANNER);
    }
    Say("======================= Hide Max Banner =======================");
}

// Hides both kinds of banner without asking which one is up; each half copes with a missing
// target.
void MyAdsScript::HideBannerAD() {
    hideAdmobBanner();
    hideMaxBanner();
}

void MyAdsScript::ShowMaxMrecAD(const std::string& placement) {
    if (AdController* controller = AdController::instance.get()) {
        // Medium rectangles use the NATIVE type, and HideMaxMRec has to name the same type to take
        // them down.
        controller->ShowBannerAd(AdController::BannerAdTypes::NATIVE, placement);
    }
    Say("======================= Show Max MREC =======================");
}

void MyAdsScript::ShowMaxMrecOnLoading(const std::string& placement) {
    if (AdController* controller = AdController::instance.get()) {
        controller->ShowBannerAd(AdController::BannerAdTypes::NATIVE, placement);
    }
    Say("======================= Show Max MREC On Loading =======================");
}

void MyAdsScript::HideMrecAD() {
    HideMaxMRec();
}

void MyAdsScript::HideMaxMRec() {
    if (AdController* controller = AdController::instance.get()) {
        controller->HideBannerAd(AdController::BannerAdTypes::NATIVE);
    }
    Say("======================= Hide Max MREC =======================");
}

void MyAdsScript::BannerOnAppopen() {
    // InitializeLegacyAdmob does nothing when this flag is set, so the banner then comes from
    // AdController. A lookup that failed or has not answered leaves the flag false and takes the
    // AdMob branch.
    if (CountryCheck::CountryChecker::russiaCountry) {
        MaxBannerOnAppopen();
    } else {
        AdmobBannerOnAppOpen();
    }
}

void MyAdsScript::MaxBannerOnAppopen() {
    if (AdController* controller = AdController::instance.get()) {
        controller->ShowBannerAd(AdController::BannerAdTypes::BANNER, "");
    }
    Say("======================= Show Max Banner On AppOpen Close =======================");
}

void MyAdsScript::AdmobBannerOnAppOpen() {
    if (BannerAdController* banner = m_BannerAdController.get()) {
        banner->ShowBanner();
    }
    Say("======================= Show ADMOB Banner On AppOpen Close =======================");
}

void MyAdsScript::ShowRewardedVideo(const std::string& placement, std::function<void()> reward) {
    if (AdController* controller = AdController::instance.get()) {
        // The reward callback is handed over to the controller. Without a live controller it is
        // dropped and never runs, so a caller must not wait for it.
        controller->ShowAd(AdController::AdType::REWARDED, placement, std::move(reward));
    }
}

void MyAdsScript::IsRewardedAdNotAvailable() {
    if (AdController* controller = AdController::instance.get()) {
        controller->NoAdAvailable();
    }
}

void MyAdsScript::ShowInternetNotAvailable() {
    StartRoutine(InternetNotAvailable());
}

// Each run creates and removes its own copy of the template, so two calls within five seconds put
// up two dialogues. Without a template it ends at once.
engine::Routine MyAdsScript::InternetNotAvailable() {
    const engine::GameObject* dialog = inernetNotAvailable.get();
    if (dialog == nullptr) {
        co_return;
    }
    // Kept as a handle because the copy may be destroyed during the wait, for example by a scene
    // change; it is looked up again before being destroyed.
    engine::Handle<engine::GameObject> copy = engine::handleOf(engine().instantiate(*dialog));
    // Real time lets the dialogue go away even while the game is frozen.
    co_await engine::WaitForRealSeconds{kDialogSeconds};
    if (engine::GameObject* shown = copy.get()) {
        engine().destroy(*shown);
    }
}
