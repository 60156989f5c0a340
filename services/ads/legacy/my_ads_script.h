#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "services/ads/legacy/main_thread_answer.h"

namespace engine {
class GameObject;
}
class BannerAdController;

// The older ad facade. Nothing in the game calls it; a scene that holds it gets these
// pass-throughs to the live ad controller and the older banner.
class MyAdsScript : public engine::Component {
  public:
    engine::Handle<BannerAdController> m_BannerAdController;
    engine::Handle<engine::GameObject> inernetNotAvailable;  // the dialogue template
    int maxRAMAllowed = 2048;
    bool twoGbRam = false;
    bool lowDevice = false;
    int debugMode = 1;

    // The live one, found in the loaded scenes when unset or gone.
    static MyAdsScript* Instance();
    static void ResetStatics() { instance_ = {}; }

    void Awake() override { answer_.bind(*this); }
    void Start() override;
    void UnlockFirstTwoGuns();
    void CheckDeviceRam();
    void InitializeAdMob();
    engine::Routine Init();
    void LogEvent(const std::string& message);
    void ShowInterstatialAd(const std::string& placement);
    void ShowInterstatial(const std::string& placement);
    void showAdmobBanner();
    void hideAdmobBanner();
    void showMaxBanner(const std::string& placement);
    void hideMaxBanner();
    void HideBannerAD();
    void ShowMaxMrecAD(const std::string& placement);
    void ShowMaxMrecOnLoading(const std::string& placement);
    void HideMrecAD();
    void HideMaxMRec();
    void BannerOnAppopen();
    void MaxBannerOnAppopen();
    void AdmobBannerOnAppOpen();
    void ShowRewardedVideo(const std::string& placement, std::function<void()> reward);
    void IsRewardedAdNotAvailable();
    void ShowInternetNotAvailable();
    engine::Routine InternetNotAvailable();
    void ShowBannerAD() {}
    void ShowBannerDeviceCheck() {}
    void ShowMRecAD() {}
    void ShowMRecADLoading() {}
    void ShowAppOpenAD() {}
    void ShowAppOpen() {}
    void AppOpenDismiss() {}
    void AppOpenDisplayed() {}
    void AdClosed() {}
    void CheckDebugMode() {}

  private:
    static inline engine::Handle<MyAdsScript> instance_;
    MainThreadAnswer answer_;
};
