/*
 * Runs the MAX full-screen ads through loading, showing and reloading. StartAdController
 * initialises the SDK, whose callback sets up the formats; each set-up subscribes handlers and
 * asks for a first load. The handlers then keep the cycle going: a failed load schedules a delayed
 * retry, and a closed ad normally leads to the next load. The show methods weigh readiness, saved
 * and remote switches, and capping times that the formats share. AdConstants::IsAdWasShowing links
 * them to the resume path, so that returning from an ad does not at once open an app-open ad.
 */
#include "services/ads/ad_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scenes.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ads_ids.h"
#include "services/ads/device_settings_manager.h"
#include "services/ads/zq_admob.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "services/native/native_popups.h"
#include "services/rating/inapp_review_manager.h"
#include "state/prefs/pref_access.h"

namespace {

using platform::max::AdInfo;
using platform::max::ErrorCodeName;
using platform::max::ErrorInfo;
using platform::max::Reward;
using platform::max::ViewFormat;

// Subscription keys, so that destroy can take back exactly the handlers it owns.
constexpr const char* kInterstitialKey = "AdController.interstitial";
constexpr const char* kRewardedKey = "AdController.rewarded";
constexpr const char* kAppOpenKey = "AdController.appopen";
constexpr const char* kBannerKey = "AdController.banner";
constexpr const char* kSdkKey = "AdController.sdk";

// Upper limit on how long a rewarded load may block the next one; a loaded or failed answer
// cancels the timer earlier.
constexpr float kRewardedLoadWatchdogSeconds = 60.0f;

std::string Code(const ErrorInfo& error) {
    return std::string(ErrorCodeName(error.Code));
}

template <typename... Args>
void Unsubscribe(engine::StaticEvent<Args...>& event, const engine::Component& owner,
                 const char* key) {
    // Repeats until nothing is found, so a key subscribed more than once under the same owner
    // leaves no handler behind.
    while (event.unsubscribe(owner, key)) {
    }
}

template <typename Events>
void UnsubscribeAll(Events& events, const engine::Component& owner, const char* key) {
    // These four events are common to the banner and full-screen sets, which is why the event type
    // is a template parameter.
    Unsubscribe(events.loaded, owner, key);
    Unsubscribe(events.loadFailed, owner, key);
    Unsubscribe(events.clicked, owner, key);
    Unsubscribe(events.revenuePaid, owner, key);
}

void UnsubscribeFullScreen(platform::max::FullScreenEvents& events, const engine::Component& owner,
                           const char* key) {
    UnsubscribeAll(events, owner, key);
    Unsubscribe(events.displayed, owner, key);
    Unsubscribe(events.displayFailed, owner, key);
    Unsubscribe(events.hidden, owner, key);
    Unsubscribe(events.receivedReward, owner, key);
}

}  // namespace

// --- life ---

AdController* AdController::Instance() {
    // The error is only logged and null is still returned, so callers must test the result.
    if (!instance) {
        engine::Engine::current().log().error(
            "AdController instance is null. Make sure the instance is initialized before "
            "accessing it.");
    }
    return instance.get();
}

void AdController::ResetStatics() {
    // Static members outlive the controller object, so without this a later run would start with
    // the old handle, reward action and listeners.
    instance.reset();
    gaveRewardAction = nullptr;
    showMrecAfterAppOpen = false;
    bannerLoadingFailedMethod.clear();
    bannerLoadingSuccessfulMethod.clear();
    nativeBannerLoadingFailedMethod.clear();
    nativeBannerShowMethod.clear();
    maxSdkInitializationAddition.clear();
    reviewDialogMethod.clear();
    noRewardedVideoMethod.clear();
    cancelRewardedAdMethod.clear();
    rewardedAdLoadMethod.clear();
    rewardedAdLoadFailedMethod.clear();
    rewardedAdShowingMethod.clear();
    rewardedAdShowingFailedMethod.clear();
    onFirebaseRemoteConfigSuccess.clear();
    updateGameSoundMethod.clear();
}

void AdController::Awake() {
    Log("ID: " + engine().device().uniqueIdentifier);
    // Set after the ID line, so that line is still logged under the previous filter.
    // StartAdController reads the filter again to decide how much the SDK may log.
    engine().log().setFilter(engine::LogFilter::WarningsAndWorse);
    // The first controller stays the instance; a later one destroys its own object and leaves the
    // handle untouched.
    if (instance && instance.get() != this) {
        engine().destroy(gameObject());
    } else {
        instance = engine::handleOf(*this);
        if (dontDestroyOnLoad) {
            engine().keepAcrossLoads(gameObject());
        }
    }
    // A duplicate still does this: its object goes only at the end of the frame.
    Max()->SetHasUserConsent(true);
    Max()->SetDoNotSell(false);
    AdConstants::CountGameSession();
}

void AdController::OnDestroy() {
    platform::max::MaxStandIn* max = platform::max::MaxStandIn::Of(engine());
    if (max == nullptr) {
        return;
    }
    UnsubscribeAll(max->Events(ViewFormat::Banner), *this, kBannerKey);
    UnsubscribeFullScreen(max->Events(Format::Interstitial), *this, kInterstitialKey);
    UnsubscribeFullScreen(max->Events(Format::Rewarded), *this, kRewardedKey);
}

void AdController::OnApplicationPause(bool paused) {
    // Only the return to the foreground matters; ShowAppLovinAppOpen decides by itself whether an
    // ad may appear.
    if (paused) {
        return;
    }
    Log("=============> Calling App Open Ads <===============");
    ShowAppLovinAppOpen("AppOpenOnResume");
}

void AdController::StartAdController() {
    const bool everyMessage = engine().log().filter() == engine::LogFilter::EveryMessage;
    Max()->SetExtraParameter("disable_all_logs", everyMessage ? "false" : "true");
    // The old value must be read before 1 is saved over it, because 0 is what marks the first
    // launch. On that launch the splash ad depends on ApOpn_first_time; on the next one the value
    // read is 1 and the splash ad is wanted regardless.
    appOpenSplashCall = GetPref(engine().prefs(), PrefKeys::AppOpenSplash);
    SetPref(engine().prefs(), PrefKeys::AppOpenSplash, 1);
    showMaxOpenAdOnSplashSecondTime = appOpenSplashCall != 0 || ZQRemoteConfig::ApOpn_first_time;
    engine().device().keepScreenAwake = true;
    // Reuses a review component already on this object and adds one only if there is none.
    // PromptRateMenu works through this handle.
    iapInstance = gameObject().component<InappReviewManager>();
    if (!iapInstance) {
        iapInstance = engine::handleOf(gameObject().AddComponent<InappReviewManager>());
    }
    // The profile writes the ad switches, so it has to run before the SDK starts and the set-up
    // methods read them.
    if (DeviceSettingsManager* profiles = gameObject().component<DeviceSettingsManager>().get()) {
        profiles->ApplyDeviceSettings();
    }
    // Subscribed before InitializeSdk, so the event cannot be missed however soon it is raised.
    Max()->OnSdkInitializedEvent.subscribe(
        *this, kSdkKey, [this](platform::max::SdkConfiguration) { OnSdkInitialized(); });
    Max()->InitializeSdk();
}

void AdController::OnSdkInitialized() {
    // Must come first: the readiness tests in the set-up methods below fail while this is false,
    // and no full-screen format would be set up.
    isSdkInitialized = true;
    Log("MAX SDK Initialized");
    SetupBanner();
    SetupMRec();
    // When an app-open ad is wanted on the splash screen its load is requested first; otherwise it
    // comes last.
    if (showMaxOpenAdOnSplashSecondTime) {
        SetupAppOpen();
        SetupInterstitial();
        SetupRewarded();
    } else {
        SetupInterstitial();
        SetupRewarded();
        SetupAppOpen();
    }
    // Raised after the set-up calls, so listeners find the formats already subscribed and loading
    // where their switches allow it.
    if (maxSdkInitializationAddition.listenerCount() > 0) {
        maxSdkInitializationAddition.raise();
    }
    if (adStatus == AdStatus::Test) {
        Max()->ShowMediationDebugger();
    }
    Max()->SetExtraParameter("pisw", "true");
}

// --- helpers ---

platform::max::MaxStandIn* AdController::Max() {
    // The address of a reference, so the result is never null and callers use it unchecked.
    return &platform::max::MaxStandIn::Install(engine());
}

AdController::WallTime AdController::Now() const {
    return engine().time().wallNow();
}

// The reset is a real time point, so adding any int of seconds stays far inside the range.
bool AdController::Elapsed(const ResetTime& since, int seconds) const {
    // No reset yet means there is nothing to wait for.
    if (!since) {
        return true;
    }
    // The end point counts as elapsed: with a reset at 12:00:00 and 30 seconds, 12:00:29 is too
    // early and 12:00:30 passes. A delay of zero passes at once.
    return Now() >= *since + std::chrono::seconds(seconds);
}

float AdController::RetryDelay(int attempt) {
    // Doubles with each failure and stops growing at 64 s: attempts 1, 2 and 3 give 2, 4 and 8 s,
    // and attempt 6 or 9 gives 64 s. A negative attempt counts as 0 and gives 1 s.
    return static_cast<float>(std::pow(2.0, std::min(6, std::max(0, attempt))));
}

void AdController::Log(const std::string& text) {
    engine().log().info(text);
}

bool AdController::InterstitialReadyToLoad() const {
    // The loading flag is part of the test, so a second request is refused while one is still
    // unanswered.
    return !AdsIds::InterstitialAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
           AdConstants::showInterstitialAd && !isInterstitialAdisbeingLoaded && isSdkInitialized;
}

bool AdController::RewardedReadyToLoad() const {
    // The saved ad switch is not asked here: rewarded ads stay available after
    // AdConstants::disableAds.
    return !AdsIds::RewardedAdUnitId().empty() && AdConstants::showRewardedAd &&
           !isRewardedAdisbeingLoaded && isSdkInitialized;
}

bool AdController::AppOpenReadyToLoad() const {
    // Besides the local switches, this format also needs the remote Use_AppOpen_Ad setting.
    return !AdsIds::AppOpenAdUnitId_MAX().empty() && AdConstants::shouldDisplayAds() &&
           AdConstants::showApplovinAppOpen && !isAppOpenAdisbeingLoaded && isSdkInitialized &&
           ZQRemoteConfig::Use_AppOpen_Ad;
}

bool AdController::BannerReadyToLoad() const {
    return !AdsIds::BannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
           AdConstants::showBannerAd && isSdkInitialized;
}

void AdController::TrackAdRevenue(const AdInfo& info) {
    Max()->GetSdkConfiguration();
    // Analytics is optional; without a manager the revenue event is dropped.
    if (ZQAnalysisManager* analytics = ZQAnalysisManager::Instance.get()) {
        analytics->PaidAdAnalytics("", info);
    }
}

void AdController::ReportAdKind(AdType kind) {
    if (ZQAnalysisManager* analytics = ZQAnalysisManager::Instance.get()) {
        analytics->AdAnalysis(kind);
    }
}

void AdController::ReportAdKind(BannerAdTypes kind) {
    if (ZQAnalysisManager* analytics = ZQAnalysisManager::Instance.get()) {
        analytics->AdAnalysis(kind);
    }
}

// --- set-up of the full-screen formats ---

void AdController::SetupInterstitial() {
    if (!InterstitialReadyToLoad()) {
        return;
    }
    Log("-------- Initializing interstitial Ad --------");
    // Starts the short adDelay wait that IsInterstitialAdAvailable checks, so even an ad that
    // loads at once cannot show in the first moment.
    currentTime_Interstitial = Now();
    // Handlers go in before the load request, so its answer finds them in place.
    SubscribeInterstitial();
    LoadInterstitial();
}

void AdController::SetupRewarded() {
    if (!RewardedReadyToLoad()) {
        return;
    }
    Log("-------- Initializing Rewarded Ad --------");
    currentTime_Rewarded = Now();
    SubscribeRewarded();
    LoadRewardedAd();
}

void AdController::SetupAppOpen() {
    if (!AppOpenReadyToLoad()) {
        return;
    }
    Log("-------- Initializing App Open Ad --------");
    currentTime_AppOpenAd = Now();
    SubscribeAppOpen();
    // reloadAppOpen tests nothing itself, so the check at the top of this method guards the first
    // load.
    reloadAppOpen();
}

void AdController::SubscribeInterstitial() {
    auto& events = Max()->Events(Format::Interstitial);
    const char* key = kInterstitialKey;
    events.loaded.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        Log("-------- Interstitial loaded --------");
        isInterstitialAdisbeingLoaded = false;
        // A success ends the run of failures, so the next failure waits 2 s again.
        interstitialRetryAttempt = 0;
    });
    events.loadFailed.subscribe(*this, key, [this](const std::string&, const ErrorInfo& error) {
        ++interstitialRetryAttempt;
        // The first failure makes the count 1 and waits 2 s. The retry runs after this handler has
        // cleared the loading flag below; with the flag still set, LoadInterstitial would return
        // without loading.
        Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt));
        Log("-------- Interstitial failed to load with error code: " + Code(error) + " --------");
        isInterstitialAdisbeingLoaded = false;
    });
    events.displayFailed.subscribe(
        *this, key, [this](const std::string&, const ErrorInfo& error, const AdInfo&) {
            Log("-------- Interstitial failed to display with error code: " + Code(error) +
                " --------");
            // Has to be cleared before the load, because LoadInterstitial returns early while an
            // interstitial counts as open.
            isIntersitialOpened = false;
            LoadInterstitial();
        });
    events.displayed.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        Log("-------- Interstitial Display Event --------");
    });
    events.hidden.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        Log("-------- Interstitial dismissed --------");
        currentTime_Interstitial = Now();
        // Closing an interstitial restarts the capping time of app-open ads as well, so the two do
        // not follow each other within adDelayTime_sdk seconds.
        interstitialCappingTime = Now();
        appOpenCappingTime = Now();
        isIntersitialOpened = false;
        LoadInterstitial();
    });
    events.revenuePaid.subscribe(*this, key, [this](const std::string&, const AdInfo& info) {
        Log("-------- Interstitial revenue paid --------");
        TrackAdRevenue(info);
    });
}

void AdController::SubscribeRewarded() {
    auto& events = Max()->Events(Format::Rewarded);
    const char* key = kRewardedKey;
    events.loaded.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        Log("-------- Rewarded ad loaded --------");
        isRewardedAdisbeingLoaded = false;
        // Without this, the timer of an answered load could fire during a later one and clear its
        // flag too early.
        CancelInvoke("resetRewardedAdisbeingLoaded");
        rewardedRetryAttempt = 0;
    });
    events.loadFailed.subscribe(*this, key, [this](const std::string&, const ErrorInfo& error) {
        ++rewardedRetryAttempt;
        Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt));
        Log("-------- Rewarded ad failed to load with error code: " + Code(error) + " --------");
        isRewardedAdisbeingLoaded = false;
        CancelInvoke("resetRewardedAdisbeingLoaded");
    });
    events.displayed.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        Log("-------- Rewarded ad displayed --------");
    });
    events.clicked.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        Log("-------- Rewarded ad clicked --------");
    });
    events.receivedReward.subscribe(*this, key,
                                    [this](const std::string&, const Reward&, const AdInfo&) {
                                        Log("-------- Rewarded ad received reward --------");
                                        // Only noted here; the reward is handed out when the video
                                        // closes, in the hidden handler.
                                        AdConstants::sawRewarded = true;
                                    });
    events.hidden.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        Log("-------- Rewarded ad dismissed --------");
        currentTime_Rewarded = Now();
        // A rewarded video also holds back the next interstitial, but leaves the app-open capping
        // time as it was.
        interstitialCappingTime = Now();
        // ShowRewardedAd cleared the flag before this video, so it tells whether this one earned
        // its reward. Exactly one of the two outcomes runs.
        if (AdConstants::sawRewarded) {
            GaveReward();
        } else {
            CancelReward();
        }
        LoadRewardedAd();
    });
    events.displayFailed.subscribe(
        *this, key, [this](const std::string&, const ErrorInfo& error, const AdInfo&) {
            Log("-------- Rewarded ad failed to display with error code: " + Code(error) +
                " --------");
            // A video that cannot be displayed is treated like a missing one: the player gets the
            // alert and listeners get the event, with no reward.
            NoAdAvailable();
            LoadRewardedAd();
        });
    events.revenuePaid.subscribe(*this, key, [this](const std::string&, const AdInfo& info) {
        Log("-------- Rewarded ad revenue paid --------");
        TrackAdRevenue(info);
    });
}

void AdController::SubscribeAppOpen() {
    auto& events = Max()->Events(Format::AppOpen);
    const char* key = kAppOpenKey;
    events.loaded.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        isAppOpenAdisbeingLoaded = false;
        // Shows by itself only on scene index 0 and only while the splash ad is still wanted. An
        // ad that loads after the game has moved on just stays ready for a later resume.
        if (engine().scenes().activeIndex() == 0 && showMaxOpenAdOnSplashSecondTime) {
            // Picks the placement name: with a saved value of 0 and ApOpn_first_time on it is the
            // first-time one, and with a saved value of 1 the other.
            const bool firstLaunch = appOpenSplashCall == 0 && ZQRemoteConfig::ApOpn_first_time;
            ShowAppLovinAppOpen(firstLaunch ? "AppOpenFirstTime" : "AppOpenSecondTimeonward");
            // Cleared even if the show method declined, so the splash gets one attempt and later
            // loads stay silent.
            showMaxOpenAdOnSplashSecondTime = false;
        }
        Log("=============> Loaded App Open Ads <===============");
    });
    events.loadFailed.subscribe(*this, key, [this](const std::string&, const ErrorInfo&) {
        isAppOpenAdisbeingLoaded = false;
        Log("=============> Load Failed App Open Ads <===============");
        // This count is never reset: after six failures every retry waits 64 s.
        ++appOpenRetryAttempt;
        Invoke("reloadAppOpen", RetryDelay(appOpenRetryAttempt));
    });
    events.displayFailed.subscribe(*this, key,
                                   [this](const std::string&, const ErrorInfo&, const AdInfo&) {
                                       Log("=============> Display Failed App Open Ads "
                                           "<===============");
                                       // No ad took the foreground, so the next resume must not be
                                       // skipped on its account.
                                       AdConstants::IsAdWasShowing = false;
                                   });
    events.displayed.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        Log("=============> Display App Open Ads <===============");
    });
    events.hidden.subscribe(*this, key, [this](const std::string&, const AdInfo&) {
        // If ads were switched off while this one was open, neither the capping times nor the next
        // load are started; the medium rectangle is dealt with below in both cases.
        if (AppOpenReadyToLoad()) {
            Log("=============> Closed App Open Ads <===============");
            currentTime_AppOpenAd = Now();
            appOpenCappingTime = Now();
            interstitialCappingTime = Now();
            // Set only after the readiness test above, which requires it to be false.
            isAppOpenAdisbeingLoaded = true;
            reloadAppOpen();
        }
        ShowMrecAfterAppOpen();
    });
    events.revenuePaid.subscribe(*this, key, [this](const std::string&, const AdInfo& info) {
        Log("=============> App Open Ads Renevue Paid <===============");
        TrackAdRevenue(info);
    });
}

// --- loading ---

void AdController::LoadInterstitial() {
    // While an interstitial is open nothing is loaded; its hidden or displayFailed handler clears
    // the flag and calls this again.
    if (isIntersitialOpened || !InterstitialReadyToLoad()) {
        return;
    }
    // Set before Load, so that an answer arriving during the call can clear it and is not
    // overwritten afterwards.
    isInterstitialAdisbeingLoaded = true;
    Max()->Load(Format::Interstitial, AdsIds::InterstitialAdUnitId());
}

void AdController::LoadRewardedAd() {
    if (!RewardedReadyToLoad()) {
        return;
    }
    isRewardedAdisbeingLoaded = true;
    // A lost answer must not block rewarded loads for ever.
    Invoke("resetRewardedAdisbeingLoaded", kRewardedLoadWatchdogSeconds);
    Max()->Load(Format::Rewarded, AdsIds::RewardedAdUnitId());
}

void AdController::reloadAppOpen() {
    // Sends the request without a readiness test; SetupAppOpen and the hidden handler make that
    // test before they call.
    Max()->Load(Format::AppOpen, AdsIds::AppOpenAdUnitId_MAX());
}

void AdController::resetRewardedAdisbeingLoaded() {
    // Only lifts the block. No load starts here; the next LoadRewardedAd call makes the request.
    isRewardedAdisbeingLoaded = false;
}

void AdController::LoadAd(AdType kind) {
    // Rewarded and rewarded interstitial share one path, static and interstitial the other; the
    // remaining kinds are ignored.
    switch (kind) {
        case AdType::REWARDED:
        case AdType::REWARDED_INTERSTITIAL:
            LoadRewardedAd();
            break;
        case AdType::STATIC:
        case AdType::INTERSTITIAL:
            if (AdConstants::shouldDisplayAds()) {
                LoadInterstitial();
            }
            break;
        default:
            break;
    }
}

// --- showing full-screen ads ---

void AdController::ShowAd(AdType kind, const std::string& placement, std::function<void()> action) {
    switch (kind) {
        case AdType::REWARDED:
        case AdType::REWARDED_INTERSTITIAL:
            // A missing action is logged but does not stop the video; GaveReward then finds
            // nothing to run.
            if (!action) {
                Log("Your Reward Action is null User will not Get any Reward");
            }
            ShowRewardedAd(std::move(action), placement);
            break;
        case AdType::STATIC:
        case AdType::INTERSTITIAL:
            if (AdConstants::shouldDisplayAds()) {
                ShowInterstitial(placement);
            }
            break;
        default:
            break;
    }
}

void AdController::ShowInterstitial(const std::string& placement) {
    // Capping is tested before readiness, so a call that comes too early returns without
    // requesting a load either. With a delay of 30 s and an ad closed 10 s ago, nothing happens.
    if (!Elapsed(interstitialCappingTime, ZQRemoteConfig::adDelayTime_sdk)) {
        Log("--------Not Showing Inter Due To Time Capping.--------");
        return;
    }
    if (IsInterstitialAdAvailable()) {
        ReportAdKind(AdType::INTERSTITIAL);
        // Both flags are set before Show. The first blocks loading until the ad has closed or
        // failed to display; the second makes the next app-open attempt, such as the one on
        // resume, give way.
        isIntersitialOpened = true;
        AdConstants::IsAdWasShowing = true;
        Max()->Show(Format::Interstitial, AdsIds::InterstitialAdUnitId(), placement);
        return;
    }
    Log("-------- Interstitial Ad is not ready yet --------");
    // The load request lets a later call succeed; this one shows nothing.
    LoadInterstitial();
}

void AdController::ShowRewardedAd(std::function<void()> action, const std::string& placement) {
    // Replaces the action of the previous request, even when no video turns out to be available.
    gaveRewardAction = std::move(action);
    // Cleared before showing, so a reward from an earlier video cannot pay for this one.
    AdConstants::sawRewarded = false;
    if (IsRewardedAdAvailable()) {
        ReportAdKind(AdType::REWARDED);
        AdConstants::IsAdWasShowing = true;
        Max()->Show(Format::Rewarded, AdsIds::RewardedAdUnitId(), placement);
        return;
    }
    Log("-------- Rewarded Ad is not ready yet --------");
    // The caller's action does not run on this path; the alert and noRewardedVideoMethod are the
    // only answer.
    NoAdAvailable();
    LoadRewardedAd();
}

void AdController::GaveReward() {
    if (shouldResetIntersititialTimeOnReward) {
        // Optional: gives a player who has just earned a reward the full wait before the next
        // interstitial.
        currentTime_Interstitial = Now();
        interstitialCappingTime = Now();
    }
    Log("-------- Gave Reward --------");
    if (gaveRewardAction) {
        // The action belongs to another component, which may be gone by now.
        std::function<void()> action = gaveRewardAction;
        // The call goes through a local copy because an action may ask for another rewarded video,
        // and ShowRewardedAd would then assign gaveRewardAction while the old callable is still
        // running.
        engine().isolated("reward action", this, [&] { action(); });
    }
}

void AdController::CancelReward() {
    Log("-------- Reward Skipped --------");
    cancelRewardedAdMethod.raise();
}

void AdController::ShowAppLovinAppOpen(const std::string& placement) {
    if (!ZQRemoteConfig::Use_AppOpen_Ad) {
        return;
    }
    Log(std::string("Is AD Was Showin: ") + (AdConstants::IsAdWasShowing ? "True" : "False"));
    // The flag buys exactly one skip. After an interstitial, the first call clears it and returns,
    // and the next one may show an ad. It is tested before the saved ad switch, so it is used up
    // even with ads off.
    if (AdConstants::IsAdWasShowing) {
        AdConstants::IsAdWasShowing = false;
        return;
    }
    if (!AdConstants::shouldDisplayAds()) {
        return;
    }
    ZqAdmob* admob = ZqAdmob::Instance.get();
    // An available AdMob ad takes precedence, and it is chosen before the capping test, so
    // appOpenCappingTime does not hold it back.
    if (ZQRemoteConfig::use_admob_appOpen && admob != nullptr && admob->IsAppOpenAvailable()) {
        admob->ShowAppOpenAd();
        AdConstants::IsAdWasShowing = true;
        return;
    }
    if (!Elapsed(appOpenCappingTime, ZQRemoteConfig::adDelayTime_sdk)) {
        Log("----- Not Showing App Open Ad due to Time Capping. ------");
        return;
    }
    if (Max()->IsReady(Format::AppOpen, AdsIds::AppOpenAdUnitId_MAX())) {
        ReportAdKind(AdType::OPEN_AD_MAX);
        AdConstants::IsAdWasShowing = true;
        // The medium rectangle gives way before the ad appears; the hidden handler calls
        // ShowMrecAfterAppOpen as the counterpart.
        HideMrecForAppOpen();
        Max()->Show(Format::AppOpen, AdsIds::AppOpenAdUnitId_MAX(), placement);
        return;
    }
    Log("Load App Open Ad");
    // Nothing is shown this time. Away from the splash scene the loaded handler does not show the
    // ad either, so it waits for a later call.
    Max()->Load(Format::AppOpen, AdsIds::AppOpenAdUnitId_MAX());
}

// --- queries ---

bool AdController::IsInterstitialAdAvailable() {
    // Covers the switches and the short adDelay only. The longer adDelayTime_sdk capping is left
    // to ShowInterstitial, which can therefore refuse although this returned true;
    // IsInterTimeComplete answers that part.
    return !AdsIds::InterstitialAdUnitId().empty() &&
           Max()->IsReady(Format::Interstitial, AdsIds::InterstitialAdUnitId()) &&
           AdConstants::shouldDisplayAds() && AdConstants::showInterstitialAd && isSdkInitialized &&
           Elapsed(currentTime_Interstitial, AdConstants::adDelay);
}

bool AdController::IsInterTimeComplete() {
    return Elapsed(interstitialCappingTime, ZQRemoteConfig::adDelayTime_sdk);
}

bool AdController::IsRewardedAdAvailable() {
    // Uses its own reset time and AdDelayReward, and like the load test it does not ask the saved
    // ad switch.
    return !AdsIds::RewardedAdUnitId().empty() &&
           Max()->IsReady(Format::Rewarded, AdsIds::RewardedAdUnitId()) &&
           AdConstants::showRewardedAd &&
           Elapsed(currentTime_Rewarded, AdConstants::AdDelayReward) && isSdkInitialized;
}

bool AdController::IsAppOpenAdAvailable() {
    // Measured from currentTime_AppOpenAd with adDelay, not from the appOpenCappingTime that
    // ShowAppLovinAppOpen checks.
    return !AdsIds::AppOpenAdUnitId_MAX().empty() &&
           Max()->IsReady(Format::AppOpen, AdsIds::AppOpenAdUnitId_MAX()) &&
           AdConstants::shouldDisplayAds() && AdConstants::showApplovinAppOpen &&
           Elapsed(currentTime_AppOpenAd, AdConstants::adDelay) && isSdkInitialized;
}

void AdController::NoAdAvailable() {
    Log("-------- No Rewarded Ad Available --------");
    // The alert is requested before the event is raised, so listeners run after it.
    ShowNativeAlert();
    noRewardedVideoMethod.raise();
}

void AdController::ShowNativeAlert() {
    NativePopups::ShowAlert("Try Later", "Ad is Not Available right now.", "OK", [] {});
}

void AdController::PromptRateMenu(bool /*ratePopUp*/) {
    if (!AdConstants::shouldDisplayRateMenu()) {
        return;
    }
    HideMRec();
    // The handle is filled in StartAdController; before that, this method only hides the medium
    // rectangle.
    if (InappReviewManager* review = iapInstance.get()) {
        review->StartRoutine(review->requireRate());
    }
}

void AdController::UpdateGameSound(bool status) {
    Log(std::string("-------- Game Sound => ") + (status ? "ON" : "OFF") + " --------");
    // No sound is changed here; the listeners of this event have to do it.
    updateGameSoundMethod.raise(status);
}

void AdController::OnFirebaseCompleteFetching(const std::string& fetchedValues) {
    // Passes the fetched text on unchanged; reading it is up to the listeners.
    onFirebaseRemoteConfigSuccess.raise(fetchedValues);
}

engine::Routine AdController::showingIOSRate(bool /*ratePopUp*/) {
    // Waits one frame and ends; the co_await is what makes this function a coroutine that can
    // return a Routine.
    co_await engine::NextFrame{};
}
