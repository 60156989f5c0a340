#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "platform/ads/admob/admob_stand_in.h"
#include "services/ads/legacy/main_thread_answer.h"

namespace engine {
class GameObject;
}

// The older banner and medium rectangle of the second network, kept across scene loads. Both
// views are made hidden and shown only on request.
class AdMobBannerController : public engine::Component {
  public:
    static inline engine::Handle<AdMobBannerController> Instance;

    std::string bannerAdUnitId;
    std::string mrecAdUnitId;
    platform::admob::AdPosition BannerPosition = platform::admob::AdPosition::Bottom;
    platform::admob::AdPosition MrecPosition = platform::admob::AdPosition::Bottom;
    std::shared_ptr<platform::admob::BannerView> bannerView;
    std::shared_ptr<platform::admob::BannerView> mrecView;
    bool bannerLoaded = false;
    bool mrecLoaded = false;
    engine::Handle<engine::GameObject> AD_BreakPanel;  // kept for the scenes; unused

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RequestBanner();
    void RequestMRec();
    void ShowBanner();
    void ShowMRec();
    void HideBanner();
    void HideMRec();

    static void ResetStatics() { Instance = {}; }

  private:
    engine::Routine StartAfterASecond();
    platform::admob::AdmobStandIn& Network();
    MainThreadAnswer answer_;
};
