#include "services/register_services_components.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ad_controller.h"
#include "services/ads/admob_kit.h"
#include "services/ads/ads_ids.h"
#include "services/ads/ads_manager.h"
#include "services/ads/device_settings_manager.h"
#include "services/ads/empty_ad_components.h"
#include "services/ads/legacy/country_checker.h"
#include "services/ads/zq_admob.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "services/analytics/zq_session_analytics_manager.h"
#include "services/rating/inapp_review_manager.h"
#include "services/rating/rate_us_popup.h"

void RegisterServicesComponents(engine::ComponentRegistry& reg) {
    reg.add<AdsManager>("AdsManager").field("adBreakPanel", &AdsManager::adBreakPanel);
    reg.add<AdController>("AdController")
        .field("adStatus", &AdController::adStatus)
        .field("dontDestroyOnLoad", &AdController::dontDestroyOnLoad)
        .field("shouldResetIntersititialTimeOnReward",
               &AdController::shouldResetIntersititialTimeOnReward)
        .field("useBannerAd", &AdController::useBannerAd)
        .field("isSmartBanner", &AdController::isSmartBanner)
        .field("isAdaptiveBanner", &AdController::isAdaptiveBanner)
        .field("showBannerOnIntialization", &AdController::showBannerOnIntialization)
        .field("shouldHaveBannerBg", &AdController::shouldHaveBannerBg)
        .field("bannerPosition", &AdController::bannerPosition)
        .field("customMrecPosition", &AdController::customMrecPosition)
        .field("NativeBannerPos", &AdController::NativeBannerPos)
        .field("MrecPosition", &AdController::MrecPosition)
        .field("useBannerHeightForMrecOffset", &AdController::useBannerHeightForMrecOffset)
        .field("mrecOffset", &AdController::mrecOffset)
        .method("LoadInterstitial", &AdController::LoadInterstitial)
        .method("LoadRewardedAd", &AdController::LoadRewardedAd)
        .method("reloadAppOpen", &AdController::reloadAppOpen)
        .method("resetRewardedAdisbeingLoaded", &AdController::resetRewardedAdisbeingLoaded)
        .method("LoadBanner", &AdController::LoadBanner)
        .method("LoadAdapters", &AdController::LoadAdapters)
        .method("RewardedAdLoaded", &AdController::RewardedAdLoaded)
        .method("RewardedAdLoadFailed", &AdController::RewardedAdLoadFailed)
        .method("RewardedAdShowing", &AdController::RewardedAdShowing)
        .method("RewardedAdShowingFailed", &AdController::RewardedAdShowingFailed)
        .method("BannerAdLoadingSuccessful", &AdController::BannerAdLoadingSuccessful)
        .method("BannerLoadingFailed", &AdController::BannerLoadingFailed)
        .method("NativeBannerLoadSuccessful", &AdController::NativeBannerLoadSuccessful)
        .method("NativeBannerLoadingFailed", &AdController::NativeBannerLoadingFailed)
        .method("unregisterMRecEvents", &AdController::unregisterMRecEvents);
    reg.add<InappReviewManager>("InappReviewManager")
        .method("showRateMenu", &InappReviewManager::showRateMenu);
    reg.add<RateUsPopup>("RateUsPopup")
        .field("rateUsBG", &RateUsPopup::rateUsBG)
        .field("rateUsPanel", &RateUsPopup::rateUsPanel)
        .field("thankYouPanel", &RateUsPopup::thankYouPanel)
        .field("stars", &RateUsPopup::stars)
        .field("timerCount", &RateUsPopup::timerCount)
        .method("StarClick", &RateUsPopup::StarClick);
    reg.add<AdsSettings>("AdsSettings")
        .field("deviceSettings", &AdsSettings::deviceSettings)
        .field("lowEndDevices", &AdsSettings::lowEndDevices);
    reg.add<DeviceSettingsManager>("DeviceSettingsManager")
        .field("_adsSettingsPrefab", &DeviceSettingsManager::_adsSettingsPrefab)
        .field("deviceSettingsJson", &DeviceSettingsManager::deviceSettingsJson);
    reg.add<ZqAdmob>("ZqAdmob")
        .field("bannerId", &ZqAdmob::bannerId)
        .field("bannerPosition", &ZqAdmob::bannerPosition)
        .field("bannerSize", &ZqAdmob::bannerSize)
        .field("anchoredBannerHeight", &ZqAdmob::anchoredBannerHeight)
        .field("appOpenID", &ZqAdmob::appOpenID)
        .method("LoadBanner", &ZqAdmob::LoadBanner)
        .method("LoadAppOpenAd", &ZqAdmob::LoadAppOpenAd);
    reg.add<AdmobInitlizationManager>("AdmobInitlizationManager");
    reg.add<AppOpenAdLauncher>("AppOpenAdLauncher");
    reg.add<GoogleAppTrackingConstants>("GoogleAppTrackingConstants");
    reg.enumNames<AnalyticsType>(
        {{"ENGINE", AnalyticsType::ENGINE},
         {"FIREBASE", AnalyticsType::FIREBASE},
         {"FACEBOOK", AnalyticsType::FACEBOOK},
         {"NONE", AnalyticsType::NONE},
         {"FIREBASE_AND_GAMEANALYTICS", AnalyticsType::FIREBASE_AND_GAMEANALYTICS}});
    reg.add<ZQAnalysisManager>("ZQAnalysisManager")
        .field("adController", &ZQAnalysisManager::adController)
        .field("analyticsType", &ZQAnalysisManager::analyticsType)
        .field("OnFirebaseInitialized", &ZQAnalysisManager::OnFirebaseInitialized)
        .field("OnRemoteConfigInitialized", &ZQAnalysisManager::OnRemoteConfigInitialized)
        .field("sendAnalytics", &ZQAnalysisManager::sendAnalytics)
        .method("FetchFireBase", &ZQAnalysisManager::FetchFireBase)
        .method("InitGameAnalytics", &ZQAnalysisManager::InitGameAnalytics);
    using Session = ZQSessionAnalyticsManager;
    reg.add<Session>("ZQSessionAnalyticsManager")
        .field("for1minutes", &Session::for1minutes)
        .field("for2minutes", &Session::for2minutes)
        .field("for3minutes", &Session::for3minutes)
        .field("for4minutes", &Session::for4minutes)
        .field("for5minutes", &Session::for5minutes)
        .field("for10minutes", &Session::for10minutes)
        .field("for15inutes", &Session::for15inutes)
        .field("for20inutes", &Session::for20inutes)
        .field("for25inutes", &Session::for25inutes)
        .field("for30inutes", &Session::for30inutes)
        .field("for35inutes", &Session::for35inutes)
        .field("for40inutes", &Session::for40inutes)
        .field("for45inutes", &Session::for45inutes)
        .field("for50inutes", &Session::for50inutes)
        .field("currentMinutes", &Session::currentMinutes);
    reg.add<AnalyticsManager>("AnalyticsManager")
        .field("TimeSpentAnalytics", &AnalyticsManager::TimeSpentAnalytics);
    reg.add<ZQRemoteConfig>("ZQRemoteConfig");
    reg.add<CountryCheck::CountryChecker>("CountryChecker");
    reg.add<AdmobRewardedInterstitialManager>("AdmobRewardedInterstitialManager");
    reg.add<IdleMrecManager>("IdleMrecManager");
    reg.add<LowIntersititialManager>("LowIntersititialManager");
    reg.add<FindAdsPluginFolder>("FindAdsPluginFolder");
    reg.add<ResourcesTextureOptimization>("ResourcesTextureOptimization");
    AdUnitIds::Register(reg);
}

void ResetServicesStatics() {
    AdsManager::ResetStatics();
    AdController::ResetStatics();
    ZqAdmob::ResetStatics();
    AdmobInitlizationManager::ResetStatics();
    AppOpenAdLauncher::ResetStatics();
    ZQAnalysisManager::ResetStatics();
    ZQRemoteConfig::ResetStatics();
    ZQSessionAnalyticsManager::ResetStatics();
    CountryCheck::CountryChecker::ResetStatics();
    AnalyticsManager::ResetStatics();
    AdConstants::ResetStatics();
    AdsIds::ResetStatics();
    AdmobRewardedInterstitialManager::ResetStatics();
    IdleMrecManager::ResetStatics();
    LowIntersititialManager::ResetStatics();
}

void AddServicesResetHooks(engine::Engine& engine) {
    engine.addShutdownHook([] { ResetServicesStatics(); });
}
