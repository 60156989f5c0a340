#include "services/register_services_components.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ad_controller.h"
#include "services/ads/ads_ids.h"
#include "services/ads/ads_manager.h"
#include "services/ads/empty_ad_components.h"
#include "services/ads/zq_admob.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "services/analytics/zq_session_analytics_manager.h"

void RegisterServicesComponents(engine::ComponentRegistry& reg) {
    reg.add<AdsManager>("AdsManager").field("adBreakPanel", &AdsManager::adBreakPanel);
    reg.add<AdController>("AdController");
    reg.add<ZqAdmob>("ZqAdmob");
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
    ZQAnalysisManager::ResetStatics();
    ZQRemoteConfig::ResetStatics();
    ZQSessionAnalyticsManager::ResetStatics();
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
