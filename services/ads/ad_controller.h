#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

// The ad network layer that shows interstitials, rewarded videos, banners and medium
// rectangles. It has no behaviour of its own yet: every request is refused, so the facade
// above it stays harmless. Tests derive recording doubles from it.
class AdController : public engine::Component {
  public:
    enum class AdType { INTERSTITIAL, REWARDED, NATIVE, BANNER };

    // The live controller, when one was created.
    static inline engine::Handle<AdController> instance;

    // Starts the mediation network; the service start-up calls it after the remote values.
    virtual void StartAdController() {}
    virtual void ShowAd(AdType kind, const std::string& placement, std::function<void()> action);
    virtual void ShowRewardedAd(std::function<void()> action, const std::string& placement);
    virtual void ShowBannerAd(AdType kind, const std::string& placement);
    virtual void HideMRec();
    virtual void HideBanner();
    virtual bool IsInterstitialAdAvailable();
    virtual bool IsInterTimeComplete();
    virtual bool IsRewardedAdAvailable();

    static void ResetStatics() { instance.reset(); }
};
