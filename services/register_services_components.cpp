#include "services/register_services_components.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ad_controller.h"
#include "services/ads/ads_ids.h"
#include "services/ads/ads_manager.h"
#include "services/ads/empty_ad_components.h"
#include "services/ads/zq_admob.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_remote_config.h"

void RegisterServicesComponents(engine::ComponentRegistry& reg) {
    reg.add<AdsManager>("AdsManager").field("adBreakPanel", &AdsManager::adBreakPanel);
    reg.add<AdController>("AdController");
    reg.add<ZqAdmob>("ZqAdmob");
    reg.add<ZQAnalysisManager>("ZQAnalysisManager");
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
    AdConstants::ResetStatics();
    AdsIds::ResetStatics();
    AdmobRewardedInterstitialManager::ResetStatics();
    IdleMrecManager::ResetStatics();
    LowIntersititialManager::ResetStatics();
}

void AddServicesResetHooks(engine::Engine& engine) {
    engine.addShutdownHook([] { ResetServicesStatics(); });
}
