#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/static_event.h"
#include "platform/ads/max/max_stand_in.h"

class InappReviewManager;

// The mediation network's ad layer: one kept component that starts the network after the remote
// values are in and then serves interstitials, rewarded videos, app-open ads, the banner and the
// medium rectangle (MREC, the NATIVE kind). The facade hands it placements and reward actions;
// a reward action runs only after its ad was dismissed, and only when the reward came first.
class AdController : public engine::Component {
  public:
    using WallTime = std::chrono::system_clock::time_point;
    // An unset time is "never reset": no gap or capping window applies from it.
    using ResetTime = std::optional<WallTime>;

    enum class AdStatus { Test = 0, Live = 1 };
    enum class AdType {
        STATIC = 0,
        INTERSTITIAL = 1,
        REWARDED = 2,
        REWARDED_INTERSTITIAL = 3,
        NO_AD = 4,
        OPEN_AD = 5,
        OPEN_AD_MAX = 6,
        INTERSTITIAL_LIMITED = 7,
    };
    enum class BannerAdTypes { BANNER = 0, ADAPTIVE = 1, NATIVE = 2, IDLE_NATIVE = 3 };
    enum class CustomMrecPos { Top = 0, Bottom = 1 };

    // The live controller, when one was created.
    static inline engine::Handle<AdController> instance;
    // The reward action of the latest rewarded request.
    static inline std::function<void()> gaveRewardAction;
    // An MREC is meant to be on screen; it comes back after an app-open ad.
    static inline bool showMrecAfterAppOpen = false;

    // Nothing in the game listens; three of them are raised.
    static inline engine::StaticEvent<bool> bannerLoadingFailedMethod;
    static inline engine::StaticEvent<bool> bannerLoadingSuccessfulMethod;
    static inline engine::StaticEvent<bool> nativeBannerLoadingFailedMethod;
    static inline engine::StaticEvent<bool> nativeBannerShowMethod;
    static inline engine::StaticEvent<> maxSdkInitializationAddition;
    static inline engine::StaticEvent<> reviewDialogMethod;
    static inline engine::StaticEvent<> noRewardedVideoMethod;
    static inline engine::StaticEvent<> cancelRewardedAdMethod;
    static inline engine::StaticEvent<> rewardedAdLoadMethod;
    static inline engine::StaticEvent<> rewardedAdLoadFailedMethod;
    static inline engine::StaticEvent<> rewardedAdShowingMethod;
    static inline engine::StaticEvent<> rewardedAdShowingFailedMethod;
    static inline engine::StaticEvent<std::string> onFirebaseRemoteConfigSuccess;
    static inline engine::StaticEvent<bool> updateGameSoundMethod;

    // --- content fields ---
    AdStatus adStatus = AdStatus::Live;
    bool dontDestroyOnLoad = true;
    bool shouldResetIntersititialTimeOnReward = false;
    bool useBannerAd = true;
    bool isSmartBanner = true;
    bool isAdaptiveBanner = false;
    bool showBannerOnIntialization = true;
    bool shouldHaveBannerBg = true;
    platform::max::BannerPosition bannerPosition = platform::max::BannerPosition::BottomCenter;
    bool customMrecPosition = true;
    platform::max::AdViewPosition NativeBannerPos = platform::max::AdViewPosition::BottomCenter;
    CustomMrecPos MrecPosition = CustomMrecPos::Bottom;
    bool useBannerHeightForMrecOffset = true;
    float mrecOffset = 70.0f;  // dp from the MREC's edge when the banner height is not used

    // --- state ---
    bool showMaxOpenAdOnSplashSecondTime = false;
    bool isSdkInitialized = false;
    int appOpenSplashCall = 0;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int appOpenRetryAttempt = 0;
    int bannerRetryAttempt = 0;
    int mRecRetryAttempt = 0;
    ResetTime currentTime_Interstitial;
    ResetTime currentTime_Rewarded;
    ResetTime currentTime_AppOpenAd;
    ResetTime interstitialCappingTime;
    ResetTime appOpenCappingTime;
    bool isInterstitialAdisbeingLoaded = false;
    bool isRewardedAdisbeingLoaded = false;
    bool isAppOpenAdisbeingLoaded = false;
    bool isIntersitialOpened = false;
    bool isBannerAdShowing = false;
    bool isMRECBannerAdShowing = false;
    bool isBannerAdisbeingLoaded = false;
    bool isMRECBannerAdisbeingLoaded = false;
    std::string mrecPlacement;
    engine::Handle<InappReviewManager> iapInstance;

    // The live controller; logs an error when there is none.
    static AdController* Instance();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    virtual void StartAdController();

    // --- full-screen ads ---
    virtual void ShowAd(AdType kind, const std::string& placement, std::function<void()> action);
    void LoadAd(AdType kind);
    void ShowInterstitial(const std::string& placement);
    virtual void ShowRewardedAd(std::function<void()> action, const std::string& placement);
    void ShowAppLovinAppOpen(const std::string& placement);
    void LoadInterstitial();
    void LoadRewardedAd();
    void reloadAppOpen();
    void resetRewardedAdisbeingLoaded();
    virtual bool IsInterstitialAdAvailable();
    virtual bool IsInterTimeComplete();
    virtual bool IsRewardedAdAvailable();
    bool IsAppOpenAdAvailable();
    void NoAdAvailable();
    void ShowNativeAlert();
    void PromptRateMenu(bool ratePopUp);
    void UpdateGameSound(bool status);
    void OnFirebaseCompleteFetching(const std::string& fetchedValues);
    engine::Routine showingIOSRate(bool ratePopUp);
    void GaveReward();
    void CancelReward();

    // --- banner and MREC ---
    virtual void ShowBannerAd(BannerAdTypes kind, const std::string& placement);
    void HideBannerAd(BannerAdTypes kind);
    void DestroyBannerAd(BannerAdTypes kind);
    void ShowBanner(const std::string& placement);
    virtual void HideBanner();
    void ShowMRec(const std::string& placement);
    virtual void HideMRec();
    static void HideMrecForAppOpen();
    static void ShowMrecAfterAppOpen();
    void LoadBanner();
    void ToggleBannerVisibility(bool show);
    void ToggleMRecVisibility(bool show);
    void LoadMRec();
    bool IsBannerAdAvailable();
    bool IsMRecBannerAdAvailable();
    bool IsMRecBannerAdReadToLoad();
    // The MREC's top-left corner in dp from the safe area, the density and the banner height.
    engine::Vector2 ComputeMrecPosition();

    // Offered to scenes and listeners; they do nothing.
    void LoadAdapters() {}
    void UpdateGame_Sounds_Banners(bool) {}
    void OnAlertCompleteHandler(bool) {}
    void RewardedAdLoaded() {}
    void RewardedAdLoadFailed() {}
    void RewardedAdShowing() {}
    void RewardedAdShowingFailed() {}
    void BannerAdLoadingSuccessful() {}
    void BannerLoadingFailed() {}
    void NativeBannerLoadSuccessful() {}
    void NativeBannerLoadingFailed() {}
    void unregisterMRecEvents() {}

    static void ResetStatics();

  private:
    using Format = platform::max::FullScreenFormat;

    platform::max::MaxStandIn* Max();
    WallTime Now() const;
    // No reset yet, or at least `seconds` since it.
    bool Elapsed(const ResetTime& since, int seconds) const;
    // 2^min(6, n) seconds.
    static float RetryDelay(int attempt);

    bool InterstitialReadyToLoad() const;
    bool RewardedReadyToLoad() const;
    bool AppOpenReadyToLoad() const;
    bool BannerReadyToLoad() const;

    void OnSdkInitialized();
    void SetupInterstitial();
    void SetupRewarded();
    void SetupAppOpen();
    void SetupBanner();
    void SetupMRec();
    void SubscribeInterstitial();
    void SubscribeRewarded();
    void SubscribeAppOpen();
    void SubscribeBanner();
    void SubscribeMRec();
    void TrackAdRevenue(const platform::max::AdInfo& info);
    void ReportAdKind(AdType kind);
    void ReportAdKind(BannerAdTypes kind);
    void Log(const std::string& text);
};
