/*
 * Ties the service components to the engine. Registration pairs string names with C++ types,
 * enumerators, fields and methods, so that they can be found by name; the enum names go in first,
 * then the components, group by group. Two further functions hook the services into the engine's
 * life: at startup the native popup bridge is made, and at shutdown the static state of the
 * services is reset. The hook functions only store callbacks, so they have to be called before the
 * engine reaches the moment in question.
 */
#include "services/register_services_components.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/media/canvas/canvas.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ad_controller.h"
#include "services/ads/admob_kit.h"
#include "services/ads/ads_ids.h"
#include "services/ads/ads_manager.h"
#include "services/ads/device_settings_manager.h"
#include "services/ads/empty_ad_components.h"
#include "services/ads/legacy/admob_app_open_ad_manager.h"
#include "services/ads/legacy/admob_banner_controller.h"
#include "services/ads/legacy/banner_ad_controller.h"
#include "services/ads/legacy/country_checker.h"
#include "services/ads/legacy/my_ads_script.h"
#include "services/ads/scene_ad_components.h"
#include "services/ads/zq_admob.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "services/analytics/zq_session_analytics_manager.h"
#include "services/android/register_device_components.h"
#include "services/native/native_popups.h"
#include "services/rating/inapp_review_manager.h"
#include "services/rating/rate_us_popup.h"

namespace {

// Each list belongs to its own enum type, so the same string may appear in several of them:
// "TopLeft" is in both position enums and "Top" is in two lists as well. The strings repeat the
// enumerators letter for letter, and a new enumerator has no name until it is added here.
void RegisterAdEnums(engine::ComponentRegistry& reg) {
    using P = platform::max::BannerPosition;
    reg.enumNames<AdController::AdStatus>(
        {{"Test", AdController::AdStatus::Test}, {"Live", AdController::AdStatus::Live}});
    // This enum calls the middle "Centered" and has "TopCenter" and "BottomCenter", whereas the
    // AdMob one below says "Center", "Top" and "Bottom". A name taken from one list need not exist
    // in the other.
    reg.enumNames<P>({{"TopLeft", P::TopLeft},
                      {"TopCenter", P::TopCenter},
                      {"TopRight", P::TopRight},
                      {"Centered", P::Centered},
                      {"BottomLeft", P::BottomLeft},
                      {"BottomCenter", P::BottomCenter},
                      {"BottomRight", P::BottomRight}});
    reg.enumNames<AdController::CustomMrecPos>({{"Top", AdController::CustomMrecPos::Top},
                                                {"Bottom", AdController::CustomMrecPos::Bottom}});
    using G = platform::admob::AdPosition;
    reg.enumNames<G>({{"Top", G::Top},
                      {"Bottom", G::Bottom},
                      {"TopLeft", G::TopLeft},
                      {"TopRight", G::TopRight},
                      {"BottomLeft", G::BottomLeft},
                      {"BottomRight", G::BottomRight},
                      {"Center", G::Center}});
    using B = ZqAdmob::BannerType;
    // Upper and lower case are part of the names: "leaderBoardBanner" starts small, unlike its
    // neighbours.
    reg.enumNames<B>({{"SimpleBanner", B::SimpleBanner},
                      {"MediumRectangleBanner", B::MediumRectangleBanner},
                      {"IABBanner", B::IABBanner},
                      {"leaderBoardBanner", B::leaderBoardBanner},
                      {"AnchoredBannerAutoHeight", B::AnchoredBannerAutoHeight},
                      {"AnchoredBannerCustomHeight", B::AnchoredBannerCustomHeight}});
    using M = Mrec_ad_placement;
    // The shortened spellings, such as "serisly_dmg" and "sting_pnl", are the enumerators' own.
    // The string and the enumerator are separate, so renaming one in code leaves the other as it
    // was.
    reg.enumNames<M>({{"Mrec", M::Mrec},
                      {"Mrec_timer_ad", M::Mrec_timer_ad},
                      {"Mrec_rateus", M::Mrec_rateus},
                      {"serisly_dmg", M::serisly_dmg},
                      {"bck_to_grg", M::bck_to_grg},
                      {"driving_loading", M::driving_loading},
                      {"quit_pnl", M::quit_pnl},
                      {"sting_pnl", M::sting_pnl}});
}

// In every entry the member pointer is checked by the compiler, but the string beside it is not: a
// mistyped string still builds and simply registers another name. Members have to be public to be
// named here.
void RegisterSceneAdComponents(engine::ComponentRegistry& reg) {
    // InGameAd and AdManager below both have "adCounter", "numbering" and "CheckScenerio". They
    // are registered per type, so a change to one entry does not touch the other.
    reg.add<InGameAd>("InGameAd")
        .field("adCounter", &InGameAd::adCounter)
        .field("numbering", &InGameAd::numbering)
        .field("AdBreakPanel", &InGameAd::AdBreakPanel)
        .method("ShowTimerInterstitial", &InGameAd::ShowTimerInterstitial)
        .method("CheckScenerio", &InGameAd::CheckScenerio);
    // "OnENableEvent" carries an unusual capital N, and the string follows the member exactly.
    // Anything that refers to this field by name has to use the same spelling.
    reg.add<Mrec_Ad_Handler>("Mrec_Ad_Handler")
        .field("DebugRc_Val", &Mrec_Ad_Handler::DebugRc_Val)
        .field("MaxPlacement", &Mrec_Ad_Handler::MaxPlacement)
        .field("RcPlacement", &Mrec_Ad_Handler::RcPlacement)
        .field("CanShow", &Mrec_Ad_Handler::CanShow)
        .field("Mrec_Rc_onPos", &Mrec_Ad_Handler::Mrec_Rc_onPos)
        .field("Mrec_Rc_offPos", &Mrec_Ad_Handler::Mrec_Rc_offPos)
        .field("panel", &Mrec_Ad_Handler::panel)
        .field("OnENableEvent", &Mrec_Ad_Handler::OnENableEvent)
        .field("OnDisableEvent", &Mrec_Ad_Handler::OnDisableEvent)
        .method("ShowForce", &Mrec_Ad_Handler::ShowForce)
        .method("ShowMrec", &Mrec_Ad_Handler::ShowMrec)
        .method("HideMrec", &Mrec_Ad_Handler::HideMrec);
    // A component type of its own, not to be mixed up with the "HideMrec" method registered just
    // above; the two differ only in the first letter's case. With no fields or methods listed,
    // only the type can be found by name.
    reg.add<hideMrec>("hideMrec");
    reg.add<ImmersiveAds_Handling>("ImmersiveAds_Handling")
        .field("Im_home", &ImmersiveAds_Handling::Im_home);
    // The spelling "gerage" runs through the field and both of the methods that go with it, so it
    // has to be kept in all three names.
    reg.add<MainMenuImmersive>("MainMenuImmersive")
        .field("mainMenuImmersiveAd", &MainMenuImmersive::mainMenuImmersiveAd)
        .field("gerageImmersiveAd", &MainMenuImmersive::gerageImmersiveAd)
        .method("HideMainMenuImmersiveAd", &MainMenuImmersive::HideMainMenuImmersiveAd)
        .method("HideGerageImmersive", &MainMenuImmersive::HideGerageImmersive)
        .method("ShowMainMenuImmersive", &MainMenuImmersive::ShowMainMenuImmersive)
        .method("ShowGerageImmersive", &MainMenuImmersive::ShowGerageImmersive);
    // AdManager and the AdsManager registered further down are different types whose names differ
    // by one letter.
    reg.add<AdManager>("AdManager")
        .field("adCounter", &AdManager::adCounter)
        .field("numbering", &AdManager::numbering)
        .method("StopTimerAd", &AdManager::StopTimerAd)
        .method("CheckScenerio", &AdManager::CheckScenerio);
    reg.add<NativeAdExitHandler>("NativeAdExitHandler");
}

// Local aliases shorten the member pointers here. The registered name is always the string, so
// "AdmobAppOpenAdManager" stays the same whatever the alias is called.
void RegisterLegacyAdComponents(engine::ComponentRegistry& reg) {
    using AppOpen = AdmobAppOpenAdManager;
    reg.add<AppOpen>("AdmobAppOpenAdManager")
        .field("useTestAds", &AppOpen::useTestAds)
        .field("androidAdUnitId", &AppOpen::androidAdUnitId)
        .field("iosAdUnitId", &AppOpen::iosAdUnitId)
        .field("testAdUnitId", &AppOpen::testAdUnitId)
        .method("LoadAppOpenAd", &AppOpen::LoadAppOpenAd)
        .method("ShowAdIfAvailable", &AppOpen::ShowAdIfAvailable);
    using Views = AdMobBannerController;
    // The unit id fields start with a small letter and the position fields with a capital.
    // BannerAdController below spells its own field "bannerPosition", so the names cannot be
    // copied from one entry to the other.
    reg.add<Views>("AdMobBannerController")
        .field("bannerAdUnitId", &Views::bannerAdUnitId)
        .field("mrecAdUnitId", &Views::mrecAdUnitId)
        .field("BannerPosition", &Views::BannerPosition)
        .field("MrecPosition", &Views::MrecPosition)
        .field("AD_BreakPanel", &Views::AD_BreakPanel)
        .method("RequestBanner", &Views::RequestBanner)
        .method("RequestMRec", &Views::RequestMRec)
        .method("ShowBanner", &Views::ShowBanner)
        .method("ShowMRec", &Views::ShowMRec)
        .method("HideBanner", &Views::HideBanner)
        .method("HideMRec", &Views::HideMRec);
    // "RequestBanner", "ShowBanner" and "HideBanner" are also methods of the entry above. Each
    // pointer names its class, so a lookup needs the component type as well as the method name.
    reg.add<BannerAdController>("BannerAdController")
        .field("adUnitId", &BannerAdController::adUnitId)
        .field("bannerPosition", &BannerAdController::bannerPosition)
        .method("InitializeAdMob", &BannerAdController::InitializeAdMob)
        .method("RequestBanner", &BannerAdController::RequestBanner)
        .method("ShowBanner", &BannerAdController::ShowBanner)
        .method("HideBanner", &BannerAdController::HideBanner)
        .method("DestroyBanner", &BannerAdController::DestroyBanner);
    // Several names here are close to one another: "hideAdmobBanner", "hideMaxBanner" and
    // "HideBannerAD" are three separate methods. Check the member pointer, not just the string,
    // when changing one.
    reg.add<MyAdsScript>("MyAdsScript")
        .field("m_BannerAdController", &MyAdsScript::m_BannerAdController)
        .field("inernetNotAvailable", &MyAdsScript::inernetNotAvailable)
        .field("maxRAMAllowed", &MyAdsScript::maxRAMAllowed)
        .field("debugMode", &MyAdsScript::debugMode)
        .method("InitializeAdMob", &MyAdsScript::InitializeAdMob)
        .method("CheckDeviceRam", &MyAdsScript::CheckDeviceRam)
        .method("UnlockFirstTwoGuns", &MyAdsScript::UnlockFirstTwoGuns)
        .method("showAdmobBanner", &MyAdsScript::showAdmobBanner)
        .method("hideAdmobBanner", &MyAdsScript::hideAdmobBanner)
        .method("showMaxBanner", &MyAdsScript::showMaxBanner)
        .method("hideMaxBanner", &MyAdsScript::hideMaxBanner)
        .method("HideBannerAD", &MyAdsScript::HideBannerAD)
        .method("ShowMaxMrecAD", &MyAdsScript::ShowMaxMrecAD)
        .method("HideMrecAD", &MyAdsScript::HideMrecAD)
        .method("BannerOnAppopen", &MyAdsScript::BannerOnAppopen)
        .method("ShowInternetNotAvailable", &MyAdsScript::ShowInternetNotAvailable);
}

}  // namespace

// Fills the registry with the service components, directly or through the helpers above and the
// two outside registrars at the end. It registers types and makes no component itself. A new
// service component that has to be found by name needs an entry here or in one of those helpers.
void RegisterServicesComponents(engine::ComponentRegistry& reg) {
    RegisterAdEnums(reg);
    RegisterSceneAdComponents(reg);
    // The panel field is "adBreakPanel" here, "AdBreakPanel" in InGameAd and "AD_BreakPanel" in
    // AdMobBannerController: three spellings for three separate fields.
    reg.add<AdsManager>("AdsManager").field("adBreakPanel", &AdsManager::adBreakPanel);
    // Only the listed members can be reached by name. The iapInstance handle, through which the
    // rate prompt finds the review component, is not among them. The spellings
    // "shouldResetIntersititialTimeOnReward" and "showBannerOnIntialization" follow the members.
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
    // The void method is the one registered; requireRate() returns a routine that still has to be
    // started on a component, which showRateMenu() does. The two pending operations are private
    // and stay out.
    reg.add<InappReviewManager>("InappReviewManager")
        .method("showRateMenu", &InappReviewManager::showRateMenu);
    // StarClick takes the zero-based star index, so the fifth star passes 4. The order of "stars"
    // matters, because that index is compared with the position in the list. The rated and
    // first-shown flags are not fields, since they are kept in the prefs.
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
    // This and the next two entries register a bare type name, with no field or method to set or
    // call by name. "AdmobInitlizationManager" keeps the spelling of its class.
    reg.add<AdmobInitlizationManager>("AdmobInitlizationManager");
    reg.add<AppOpenAdLauncher>("AppOpenAdLauncher");
    reg.add<GoogleAppTrackingConstants>("GoogleAppTrackingConstants");
    reg.enumNames<AnalyticsType>(
        {{"ENGINE", AnalyticsType::ENGINE},
         {"FIREBASE", AnalyticsType::FIREBASE},
         {"FACEBOOK", AnalyticsType::FACEBOOK},
         {"NONE", AnalyticsType::NONE},
         {"FIREBASE_AND_GAMEANALYTICS", AnalyticsType::FIREBASE_AND_GAMEANALYTICS}});
    // Its two events are listed as fields, next to plain settings, while the two methods are the
    // calls that can be made by name.
    reg.add<ZQAnalysisManager>("ZQAnalysisManager")
        .field("adController", &ZQAnalysisManager::adController)
        .field("analyticsType", &ZQAnalysisManager::analyticsType)
        .field("OnFirebaseInitialized", &ZQAnalysisManager::OnFirebaseInitialized)
        .field("OnRemoteConfigInitialized", &ZQAnalysisManager::OnRemoteConfigInitialized)
        .field("sendAnalytics", &ZQAnalysisManager::sendAnalytics)
        .method("FetchFireBase", &ZQAnalysisManager::FetchFireBase)
        .method("InitGameAnalytics", &ZQAnalysisManager::InitGameAnalytics);
    using Session = ZQSessionAnalyticsManager;
    // The names up to "for10minutes" are written in full; from "for15inutes" to "for50inutes" the
    // m is absent. The strings match the members, so a new entry should copy its member's spelling
    // and not that of a neighbour.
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
    // The type sits in the CountryCheck namespace, but the registered name is without it. Another
    // CountryChecker in a different namespace would therefore need a different string.
    reg.add<CountryCheck::CountryChecker>("CountryChecker");
    RegisterLegacyAdComponents(reg);
    reg.add<AdmobRewardedInterstitialManager>("AdmobRewardedInterstitialManager");
    reg.add<IdleMrecManager>("IdleMrecManager");
    reg.add<LowIntersititialManager>("LowIntersititialManager");
    reg.add<FindAdsPluginFolder>("FindAdsPluginFolder");
    reg.add<ResourcesTextureOptimization>("ResourcesTextureOptimization");
    // The last two calls hand the registry to registrars defined elsewhere, so their names share
    // this registry and must not be expected in the lists above.
    AdUnitIds::Register(reg);
    RegisterDeviceComponents(reg);
}

// Static members live as long as the process, not as long as one engine. Resetting them keeps
// values and handles of a finished engine from being seen by the next one in the same process. A
// service class that gains static state needs a line here; RateUsPopup and InappReviewManager have
// no static data and so are absent.
void ResetServicesStatics() {
    AdsManager::ResetStatics();
    AdController::ResetStatics();
    ZqAdmob::ResetStatics();
    AdmobInitlizationManager::ResetStatics();
    AppOpenAdLauncher::ResetStatics();
    ZQAnalysisManager::ResetStatics();
    // The rate prompt reads its interval, Rate_us_popup, straight from this class's statics.
    ZQRemoteConfig::ResetStatics();
    ZQSessionAnalyticsManager::ResetStatics();
    CountryCheck::CountryChecker::ResetStatics();
    AnalyticsManager::ResetStatics();
    AdConstants::ResetStatics();
    AdsIds::ResetStatics();
    AdmobRewardedInterstitialManager::ResetStatics();
    IdleMrecManager::ResetStatics();
    LowIntersititialManager::ResetStatics();
    InGameAd::ResetStatics();
    Mrec_Ad_Handler::ResetStatics();
    MainMenuImmersive::ResetStatics();
    AdManager::ResetStatics();
    // NativePopups keeps its bridge handle and the map of open requests in statics, and those
    // requests hold callbacks of the callers.
    NativePopups::ResetStatics();
    AdMobBannerController::ResetStatics();
    MyAdsScript::ResetStatics();
}

// Stores the reset for later; nothing is cleared by this call itself. The callback captures
// nothing, as it works on statics alone.
void AddServicesResetHooks(engine::Engine& engine) {
    engine.addShutdownHook([] { ResetServicesStatics(); });
}

// The bridge object is made from a startup hook and is not one of the components registered by
// name above.
void AddServicesStartupHooks(engine::Engine& engine) {
    // The engine is captured by reference, so it has to exist, at the same address, when the hook
    // runs.
    engine.addStartupHook([&engine] { NativePopups::Bootstrap(engine); });
}
