#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "platform/ads/max/max_stand_in.h"
#include "services/ads/ad_controller.h"

// The analytics service that receives the game's named events and the ad layer's counts and
// revenue. Nothing leaves the game while `sendAnalytics` is false, which it stays until the
// analytics back end reports itself ready.
class ZQAnalysisManager : public engine::Component {
  public:
    enum class AnalyticsType { NONE, ENGINE, FIREBASE };

    // The live manager, when one was created.
    static inline engine::Handle<ZQAnalysisManager> Instance;
    // The live manager; logs an error when there is none.
    static ZQAnalysisManager* instance();

    engine::Handle<AdController> adController;
    AnalyticsType analyticsType = AnalyticsType::FIREBASE;
    bool sendAnalytics = false;

    void Awake() override;
    void Start() override;

    virtual void CustomEvent(const std::string& eventName);
    virtual void AdAnalysis(AdController::AdType kind);
    virtual void AdAnalysis(AdController::BannerAdTypes kind);
    virtual void PaidAdAnalytics(const std::string& text, const platform::max::AdInfo& info);

    // The start of the ad networks: the second network first, then the mediation layer 1 s of
    // real time later.
    engine::Routine StartAdsInitilization();

    static void ResetStatics() { Instance.reset(); }
};
