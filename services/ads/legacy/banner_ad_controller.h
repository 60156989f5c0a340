#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "platform/ads/admob/admob_stand_in.h"
#include "services/ads/legacy/main_thread_answer.h"

// The older plain banner at the bottom of the screen; it requests nothing by itself.
class BannerAdController : public engine::Component {
  public:
    std::shared_ptr<platform::admob::BannerView> bannerView;
    std::string adUnitId;
    int bannerPosition = 1;  // kept for the scenes: the banner always sits at the bottom

    void Awake() override { answer_.bind(*this); }
    void Start() override;
    void InitializeAdMob();
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

  private:
    MainThreadAnswer answer_;
};

// The older components' AdMob start: nothing in "RU"; a failure is logged, never thrown on.
void InitializeLegacyAdmob(engine::Component& owner, const MainThreadAnswer& answer);
