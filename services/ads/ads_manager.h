#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}

class AdController;

// The one door to the ads: the game asks by placement name; the request goes to the ad
// controller (or, for the banner, the second network's wrapper) and does nothing when neither
// exists, except that a rewarded request then grants its reward at once. The component sits
// in the first scene, kept across loads, and hosts the ad break.
class AdsManager : public engine::Component {
  public:
    // The first copy created; a later copy neither replaces it nor is destroyed.
    static inline engine::Handle<AdsManager> instance;

    engine::Handle<engine::GameObject> adBreakPanel;  // shown for the ad break

    static void ShowInterstitialAd(const std::string& placement, bool showAdBreak);
    static void ShowRewardedAd(const std::string& placement, std::function<void()> rewardAction);
    static void ShowMrec(const std::string& placement);
    static void HideMrec();
    static void ShowBanner();
    static void HideBanner();
    static void ShowMaxBanner();
    static void HideMaxBanner();
    static bool IsInterstitialAvailable();
    static bool IsRewardedAvailable();
    static void SendFirebaseEevents(const std::string& eventName);

    void Awake() override;

    static void ResetStatics() { instance.reset(); }

  private:
    // The panel for 1.5 s of real time, then the interstitial if the controller is still there.
    engine::Routine AdBreak(std::string placement);
};

// The live ad controller, or null.
AdController* LiveAdController();
