#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "platform/delivery_thread.h"

namespace engine {
class Engine;
}

// A stand-in for the second ad network: initialisation, banner views and app-open ads. Every
// callback runs on the network's own thread (never the main thread); calls into it must come
// from the main thread. Tests drive each answer; nothing happens by itself.
namespace platform::admob {

struct AdSize {
    static constexpr int FullWidth = -1;
    int width = 320;
    int height = 50;

    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    static AdSize IABBanner() { return {468, 60}; }
    static AdSize Leaderboard() { return {728, 90}; }
    static AdSize Custom(int width, int height) { return {width, height}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct ResponseInfo {
    std::string mediationAdapterClassName;
    std::string text;
    const std::string& GetMediationAdapterClassName() const { return mediationAdapterClassName; }
    const std::string& ToString() const { return text; }
};

struct LoadAdError {
    int code = 0;  // 0 internal, 1 invalid request, 2 network, 3 no fill
    std::string domain = "com.google.android.gms.ads";
    std::string message;
    std::optional<ResponseInfo> responseInfo;
    // The stand-in's answer for a failure named like the mediation network's codes.
    static LoadAdError FromName(std::string_view name);
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdValue {
    long long micros = 0;
    std::string currencyCode = "USD";
};

class AdmobStandIn;

class BannerView {
  public:
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const LoadAdError&)> OnBannerAdLoadFailed;
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;

    void LoadAd();
    void Show();
    void Hide();
    void Destroy();
    float GetHeightInPixels() const;

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    bool destroyed() const { return destroyed_; }
    bool visible() const { return visible_ && hasAd_ && !destroyed_; }
    int number() const { return number_; }

  private:
    friend class AdmobStandIn;
    AdmobStandIn* owner_ = nullptr;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_ = AdPosition::Bottom;
    int number_ = 0;
    bool hiddenByCaller_ = false;
    bool visible_ = true;
    bool hasAd_ = false;
    bool destroyed_ = false;
};

class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
  public:
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

    bool CanShowAd() const { return !shown_ && !expired_ && !destroyed_; }
    void Show();
    void Destroy();
    ResponseInfo GetResponseInfo() const { return {"StandInAdapter", "stand-in response"}; }

    void expire() { expired_ = true; }
    bool destroyed() const { return destroyed_; }

  private:
    friend class AdmobStandIn;
    AdmobStandIn* owner_ = nullptr;
    bool shown_ = false;
    bool expired_ = false;
    bool destroyed_ = false;
};

struct InitializationStatus {
    bool ready = true;
};

class AdmobStandIn : public engine::EngineSystem {
  public:
    using AppOpenLoadCallback =
        std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;

    explicit AdmobStandIn(engine::Engine& engine);

    static AdmobStandIn* Of(engine::Engine& engine);
    static AdmobStandIn& Install(engine::Engine& engine);

    // --- the SDK's calls ---
    void Initialize(std::function<void(InitializationStatus)> onComplete);
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position);
    // The anchored adaptive size for the current orientation; FullWidth is the screen in dp.
    AdSize AnchoredAdaptiveSize(int width);
    void LoadAppOpenAd(const std::string& adUnitId, AppOpenLoadCallback callback);
    // The display density the banner height is measured in.
    float Density();

    // --- driving the answers (tests, scripts); each callback runs on the network's thread ---
    void completeInit();
    void bannerLoaded(int viewNumber);
    void bannerFailed(int viewNumber, const LoadAdError& error);
    void bannerPaid(int viewNumber, long long micros);
    void appOpenLoaded();
    void appOpenLoadFailed(const LoadAdError& error);
    // The app-open ad that was shown opens and closes, or fails to open.
    void appOpenOpened();
    void appOpenFailedToOpen(const AdError& error);

    // --- automatic mode: initialisation and loads end 0.5 s after the call; a shown app-open
    // ad opens and closes at the next frame ---
    void setAutomatic(bool on) { automatic_ = on; }
    // Banner loads (or app-open loads) fail with the code named like the mediation network's
    // ("NoFill", "NetworkError" ...) for the next `count` loads (-1: until told), or fill.
    void setBannerFailure(std::optional<std::string> codeName, int count);
    void setAppOpenFailure(std::optional<std::string> codeName, int count);
    void onTweens(float dt, float realDt) override;

    // --- what it saw ---
    const std::vector<std::string>& calls() const { return calls_; }
    int countCalls(std::string_view prefix) const;
    const std::vector<std::shared_ptr<BannerView>>& views() const { return views_; }
    BannerView* latestView() const { return views_.empty() ? nullptr : views_.back().get(); }
    bool appOpenPending() const { return static_cast<bool>(appOpenCallback_); }
    std::thread::id callbackThreadId() const { return thread_.id(); }

  private:
    friend class BannerView;
    friend class AppOpenAd;
    void record(std::string call);
    // Runs the callback on the network's thread and waits for it.
    void onCallbackThread(const std::function<void()>& callback);
    BannerView* view(int number);

    struct Plan {
        std::optional<std::string> failure;
        int remaining = -1;
        std::optional<LoadAdError> next();
    };
    struct Timer {
        double due = 0.0;
        std::function<void()> action;
    };
    void after(double seconds, std::function<void()> action);
    void autoAnswer(const std::function<void(std::optional<LoadAdError>)>& answer, Plan& plan);

    engine::Engine& engine_;
    bool automatic_ = false;
    Plan bannerPlan_;
    Plan appOpenPlan_;
    std::vector<Timer> timers_;
    std::vector<std::string> calls_;
    std::vector<std::function<void(InitializationStatus)>> pendingInit_;
    std::vector<std::shared_ptr<BannerView>> views_;
    AppOpenLoadCallback appOpenCallback_;
    std::shared_ptr<AppOpenAd> shownAppOpen_;
    DeliveryThread thread_;  // last: joined before the members above go
};

}  // namespace platform::admob
