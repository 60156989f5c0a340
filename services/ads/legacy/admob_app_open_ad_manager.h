#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "platform/ads/admob/admob_stand_in.h"
#include "services/ads/legacy/main_thread_answer.h"

// The older app-open ad: loaded at start, shown when the game comes back to the foreground,
// reloaded after every close or failure to show. On the very first launch the first loaded ad
// is held, not shown at once.
class AdmobAppOpenAdManager : public engine::Component {
  public:
    bool useTestAds = true;
    std::string androidAdUnitId;
    std::string iosAdUnitId;
    std::string testAdUnitId;  // the network's sample app-open unit (account configuration)
    std::string adUnitId;
    std::shared_ptr<platform::admob::AppOpenAd> appOpenAd;
    bool isShowingAd = false;
    bool IsShownOnFirstLoad = false;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    void LoadAppOpenAd();
    void ShowAdIfAvailable();
    bool IsFirstSession();
    bool IsAdAvailable() const { return appOpenAd != nullptr; }
    engine::Routine LoadAppOpenDelay();

  private:
    void OnLoaded(std::shared_ptr<platform::admob::AppOpenAd> ad,
                  std::optional<platform::admob::LoadAdError> error);
    platform::admob::AdmobStandIn& Network();
    MainThreadAnswer answer_;
};
