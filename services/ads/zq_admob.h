#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/concurrent_queue.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "platform/ads/admob/admob_stand_in.h"

namespace engine {
class Dispatcher;
}

// The second ad network's wrapper: the banner (first choice while the remote switch says so,
// with the mediation banner as the fallback) and an optional app-open ad. Every call into the
// network goes through a queue that a routine works off on the main thread, one action per
// 0.05 s of real time. The network answers on its own thread; each answer's work is handed to
// the main thread before it touches the game.
class ZqAdmob : public engine::Component {
  public:
    enum class BannerType {
        SimpleBanner = 0,
        MediumRectangleBanner = 1,
        IABBanner = 2,
        leaderBoardBanner = 3,
        AnchoredBannerAutoHeight = 4,
        AnchoredBannerCustomHeight = 5,
    };

    // The first wrapper created.
    static inline engine::Handle<ZqAdmob> Instance;

    std::string bannerId;
    platform::admob::AdPosition bannerPosition = platform::admob::AdPosition::Bottom;
    BannerType bannerSize = BannerType::SimpleBanner;
    float anchoredBannerHeight = 100.0f;  // dp, for the custom-height anchored banner
    std::string appOpenID;
    std::shared_ptr<platform::admob::BannerView> bannerView;
    std::shared_ptr<platform::admob::AppOpenAd> appOpenAd;
    int appOpenRetryCount = 0;
    engine::ConcurrentQueue<std::function<void()>> mainThreadQueue;

    void Awake() override;
    void OnDestroy() override;

    virtual void Init();
    void EnqueueOnMainThread(std::function<void()> action);
    void LoadBanner();
    void RequestBanner();
    virtual void ShowBanner();
    virtual void HideBanner();
    void SetHeight(const std::string& text);
    virtual bool IsAppOpenAvailable();
    void LoadAppOpenAd();
    virtual void ShowAppOpenAd();
    // density x desired, rounded half to even.
    int GetBannerHeightDp(int desired);
    engine::Routine DelayAction(std::function<void()> action, float delaySeconds);

    static void ResetStatics() { Instance.reset(); }

  protected:
    // Where a network callback's work runs: on the main thread, at the next dispatcher step.
    virtual void OnNetworkAnswer(std::function<void()> body);

  private:
    engine::Routine QueueRoutine();
    platform::admob::AdmobStandIn& Network();
    platform::admob::AdSize ChosenSize();
    void SubscribeAppOpen(platform::admob::AppOpenAd& ad);
    void AppOpenFailedToOpen(const platform::admob::AdError& error);

    const engine::WaitForRealSeconds updateDelay{0.05f};  // made once, used for every step
    engine::Handle<ZqAdmob> self_;
    engine::Dispatcher* dispatcher_ = nullptr;
};
