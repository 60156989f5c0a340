/*
 * Keeps one app-open ad loaded and shows it when the game returns to the foreground or, after the
 * first session, as soon as the first load arrives. Start initializes the network, its answer
 * leads to LoadAppOpenAd, and OnLoaded stores the ad and wires its events; closing or failing to
 * show drops the ad and loads the next. Network callbacks pass through answer_, so their bodies
 * run on the main thread. AdConstants::IsAdWasShowing is shared state that makes one show attempt
 * pass without an ad.
 */
#include "services/ads/legacy/admob_app_open_ad_manager.h"

#include "services/ads/ad_constants.h"
#include "services/ads/legacy/country_checker.h"
#include "state/prefs/pref_access.h"

namespace {
std::string Flag(bool value) {
    return value ? "True" : "False";
}
}  // namespace

platform::admob::AdmobStandIn& AdmobAppOpenAdManager::Network() {
    return platform::admob::AdmobStandIn::Install(engine());
}

void AdmobAppOpenAdManager::Awake() {
    // Has to happen before Start: post uses the dispatcher pointer that bind stores, and the
    // initialization callback posts.
    answer_.bind(*this);
    adUnitId = useTestAds ? testAdUnitId : androidAdUnitId;
}

void AdmobAppOpenAdManager::Start() {
    Network().Initialize([this](platform::admob::InitializationStatus) {
        answer_.post([this] {
            engine().log().info("AdMob initialized.");
            LoadAppOpenAd();
        });
    });
}

void AdmobAppOpenAdManager::LoadAppOpenAd() {
    if (adUnitId.empty()) {
        engine().log().warning("Ad unit ID is not set or unsupported platform.");
        return;
    }
    Network().LoadAppOpenAd(adUnitId, [this](std::shared_ptr<platform::admob::AppOpenAd> ad,
                                             std::optional<platform::admob::LoadAdError> error) {
        answer_.post([this, ad, error] { OnLoaded(ad, error); });
    });
}

void AdmobAppOpenAdManager::OnLoaded(std::shared_ptr<platform::admob::AppOpenAd> ad,
                                     std::optional<platform::admob::LoadAdError> error) {
    // A missing ad counts as a failure even without an error. No retry is scheduled, so the next
    // load needs another call to LoadAppOpenAd.
    if (!ad || error) {
        engine().log().warning("Failed to load App Open Ad: " + (error ? error->message : ""));
        return;
    }
    appOpenAd = ad;
    ad->OnAdFullScreenContentOpened = [this] {
        answer_.post([this] {
            engine().log().info("App Open Ad opened.");
            AdConstants::IsAdWasShowing = true;
        });
    };
    ad->OnAdFullScreenContentClosed = [this] {
        answer_.post([this] {
            engine().log().info("App Open Ad closed.");
            AdConstants::IsAdWasShowing = true;
            IsShownOnFirstLoad = true;
            // Dropped before the reload, so IsAdAvailable stays false until the new ad has
            // arrived.
            appOpenAd.reset();
            LoadAppOpenAd();
        });
    };
    ad->OnAdFullScreenContentFailed = [this](const platform::admob::AdError& failure) {
        answer_.post([this, failure] {
            engine().log().warning("App Open Ad failed to show: " + failure.message);
            isShowingAd = false;
            appOpenAd.reset();
            LoadAppOpenAd();
        });
    };
    engine().log().info("Admob App Open Ad loaded successfully.");
    // IsFirstSession is asked every time: it also registers the first launch.
    if (!IsFirstSession() && !IsShownOnFirstLoad) {
        // Set even if the call above showed nothing, so ads loaded later wait for a return to the
        // foreground.
        ShowAdIfAvailable();
        IsShownOnFirstLoad = true;
    }
}

void AdmobAppOpenAdManager::OnApplicationPause(bool paused) {
    if (paused) {
        return;
    }
    if (CountryCheck::CountryChecker::russiaCountry) {
        engine().log().info("User is in Russia \u2014 not showing ads.");
        return;
    }
    engine().log().info("ADMOB APP OPEN AD");
    ShowAdIfAvailable();
}

void AdmobAppOpenAdManager::ShowAdIfAvailable() {
    engine().log().info("+++--" + Flag(AdConstants::IsAdWasShowing) + "---" +
                        Flag(CountryCheck::CountryChecker::russiaCountry));
    // Opening and closing an ad both raise this flag. The attempt that finds it raised only lowers
    // it, so coming back from an ad does not at once bring up another; the next attempt may show
    // one.
    if (AdConstants::IsAdWasShowing) {
        AdConstants::IsAdWasShowing = false;
        return;
    }
    if (AdConstants::shouldDisplayAds() && !CountryCheck::CountryChecker::russiaCountry &&
        IsAdAvailable()) {
        isShowingAd = true;
        appOpenAd->Show();
        engine().log().info("App Open Ad shown.");
    }
}

// Reading also writes: the first call finds 0, stores 1 and returns true. The second call returns
// false, even in the same run.
bool AdmobAppOpenAdManager::IsFirstSession() {
    engine::Prefs& prefs = engine().prefs();
    if (GetPref(prefs, PrefKeys::FirstSessionRegistered) == 0) {
        SetPref(prefs, PrefKeys::FirstSessionRegistered, 1);
        return true;
    }
    return false;
}

engine::Routine AdmobAppOpenAdManager::LoadAppOpenDelay() {
    co_await engine::WaitForSeconds{1.0f};
}
