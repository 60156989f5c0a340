#include "services/analytics/zq_analysis_manager.h"

#include "engine/core/engine.h"
#include "services/ads/zq_admob.h"

ZQAnalysisManager* ZQAnalysisManager::instance() {
    if (!Instance) {
        engine::Engine::current().log().error(
            "ZQAnalysisManager instance is null. Make sure the instance is initialized before "
            "accessing it.");
    }
    return Instance.get();
}

void ZQAnalysisManager::Awake() {
    Instance = engine::handleOf(*this);
}

// No remote fetch yet: the ads start as they would once a fetch had answered.
void ZQAnalysisManager::Start() {
    StartRoutine(StartAdsInitilization());
}

void ZQAnalysisManager::CustomEvent(const std::string&) {}

void ZQAnalysisManager::AdAnalysis(AdController::AdType) {
    if (!sendAnalytics) {
        return;
    }
}

void ZQAnalysisManager::AdAnalysis(AdController::BannerAdTypes) {
    if (!sendAnalytics) {
        return;
    }
}

void ZQAnalysisManager::PaidAdAnalytics(const std::string&, const platform::max::AdInfo&) {
    if (!sendAnalytics) {
        return;
    }
}

engine::Routine ZQAnalysisManager::StartAdsInitilization() {
    if (ZqAdmob* admob = ZqAdmob::Instance.get()) {
        admob->Init();
    } else {
        // Without the second network the mediation layer must still start.
        engine().log().error("ZqAdmob instance is missing: AdMob is not initialised.");
    }
    co_await engine::WaitForRealSeconds{1.0f};
    AdController* controller = adController.get();
    if (controller == nullptr) {
        engine().log().error("ZQAnalysisManager has no ad controller: the ads are not started.");
        co_return;
    }
    controller->StartAdController();
}
