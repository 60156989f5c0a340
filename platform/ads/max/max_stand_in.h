#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/rect.h"
#include "engine/core/engine_system.h"
#include "engine/core/static_event.h"

namespace engine {
class Engine;
}

// A stand-in for the mediation ad network the ad controller talks to. It keeps the shape of a
// client SDK (calls by ad unit id, events per format) without any network: tests drive every
// answer (completeInit, loadSucceeded, displayed, hidden ...). Every call must come from the
// main thread and is recorded with its arguments; every event is queued and delivered on the
// main thread at a later frame's dispatcher step, never inside the call that caused it.
namespace platform::max {

enum class ErrorCode {
    Unspecified,
    NoFill,
    AdLoadFailed,
    AdDisplayFailed,
    NetworkError,
    NetworkTimeout,
    NoNetwork,
    FullscreenAdAlreadyShowing,
    FullscreenAdNotReady,
};
std::string_view ErrorCodeName(ErrorCode code);
std::optional<ErrorCode> ParseErrorCode(std::string_view name);

enum class FullScreenFormat { Interstitial, Rewarded, AppOpen };
enum class ViewFormat { Banner, MRec };
enum class AdState { Idle, Loading, Ready, Showing };
std::string_view AdStateName(AdState state);

enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    BottomLeft,
    BottomCenter,
    BottomRight
};
using AdViewPosition = BannerPosition;

struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;
    std::string NetworkName;
    std::string Placement;
    double Revenue = 0.0;
};

struct ErrorInfo {
    ErrorCode Code = ErrorCode::Unspecified;
    std::string Message;
};

struct Reward {
    std::string Label;
    int Amount = 0;
};

struct SdkConfiguration {
    bool initialized = false;
    std::string countryCode = "US";
};

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

// One full-screen format's events.
struct FullScreenEvents {
    engine::StaticEvent<std::string, AdInfo> loaded;
    engine::StaticEvent<std::string, ErrorInfo> loadFailed;
    engine::StaticEvent<std::string, AdInfo> displayed;
    engine::StaticEvent<std::string, ErrorInfo, AdInfo> displayFailed;
    engine::StaticEvent<std::string, AdInfo> hidden;
    engine::StaticEvent<std::string, AdInfo> revenuePaid;
    engine::StaticEvent<std::string, AdInfo> clicked;
    engine::StaticEvent<std::string, Reward, AdInfo> receivedReward;
};

// One view ad's events.
struct ViewEvents {
    engine::StaticEvent<std::string, AdInfo> loaded;
    engine::StaticEvent<std::string, ErrorInfo> loadFailed;
    engine::StaticEvent<std::string, AdInfo> clicked;
    engine::StaticEvent<std::string, AdInfo> revenuePaid;
};

class MaxStandIn : public engine::EngineSystem {
  public:
    explicit MaxStandIn(engine::Engine& engine);

    // The stand-in added to this engine, or null.
    static MaxStandIn* Of(engine::Engine& engine);
    // Adds one to the engine when it has none yet.
    static MaxStandIn& Install(engine::Engine& engine);

    // --- the SDK's calls ---
    void SetHasUserConsent(bool consent);
    void SetDoNotSell(bool doNotSell);
    void SetExtraParameter(const std::string& key, const std::string& value);
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    void ShowMediationDebugger();
    SdkConfiguration GetSdkConfiguration();

    void Load(FullScreenFormat format, const std::string& adUnitId);
    bool IsReady(FullScreenFormat format, const std::string& adUnitId);
    void Show(FullScreenFormat format, const std::string& adUnitId, const std::string& placement);

    void SetBannerWidth(const std::string& adUnitId, float width);
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void SetBannerPlacement(const std::string& adUnitId, const std::string& placement);
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value);
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
    void LoadBanner(const std::string& adUnitId);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    // In dp; the height is 0 until the banner has loaded.
    engine::Rect GetBannerLayout(const std::string& adUnitId);

    void CreateMRec(const std::string& adUnitId, AdViewPosition position);
    void CreateMRec(const std::string& adUnitId, float x, float y);
    void SetMRecPlacement(const std::string& adUnitId, const std::string& placement);
    void ShowMRec(const std::string& adUnitId);
    void HideMRec(const std::string& adUnitId);
    float GetScreenDensity();

    // --- its events ---
    engine::StaticEvent<SdkConfiguration> OnSdkInitializedEvent;
    FullScreenEvents& Events(FullScreenFormat format) { return fullScreen_[Index(format)].events; }
    ViewEvents& Events(ViewFormat format) { return views_[Index(format)].events; }

    // --- driving the answers (tests, scripts) ---
    void completeInit();
    void loadSucceeded(FullScreenFormat format);
    void loadFailed(FullScreenFormat format, ErrorCode code);
    void displayed(FullScreenFormat format);
    void displayFailed(FullScreenFormat format, ErrorCode code);
    void revenuePaid(FullScreenFormat format, double revenue = 0.001);
    void clicked(FullScreenFormat format);
    void reward(const std::string& label, int amount);
    void hidden(FullScreenFormat format);
    void viewLoaded(ViewFormat format);
    void viewLoadFailed(ViewFormat format, ErrorCode code);
    void viewRevenuePaid(ViewFormat format, double revenue = 0.001);

    // --- automatic mode: answers by itself on the engine's real clock ---
    // Initialisation and loads end 0.5 s after the call; a shown ready ad is displayed at the
    // next frame with its revenue and hidden 3 s later (a rewarded one rewarded just before,
    // unless rewards are skipped); a view shown before it has an ad loads by itself.
    void setAutomatic(bool on) { automatic_ = on; }
    bool automatic() const { return automatic_; }
    // Loads of the format fill, or fail with `code` for the next `count` loads (-1: until told).
    void setFill(FullScreenFormat format);
    void setFail(FullScreenFormat format, ErrorCode code, int count);
    void setFill(ViewFormat format);
    void setFail(ViewFormat format, ErrorCode code, int count);
    // The next show of the format fails to display with `code`.
    void setFailDisplay(FullScreenFormat format, ErrorCode code);
    void setSkipReward(bool skip) { skipReward_ = skip; }
    // Told when a full-screen ad is displayed (format, placement) and hidden (format, "").
    std::function<void(std::string_view format, bool shown, const std::string& placement)>
        onFullScreen;
    static std::string_view ScriptName(FullScreenFormat format);

    void onTweens(float dt, float realDt) override;

    // --- what it saw ---
    // "Method arg arg ..." per call, in order.
    const std::vector<std::string>& calls() const { return calls_; }
    // Calls whose text starts with `prefix`.
    int countCalls(std::string_view prefix) const;
    void clearCalls() { calls_.clear(); }
    AdState state(FullScreenFormat format) const { return fullScreen_[Index(format)].state; }
    int loadCount(FullScreenFormat format) const { return fullScreen_[Index(format)].loads; }
    int showCount(FullScreenFormat format) const { return fullScreen_[Index(format)].shows; }
    const std::string& lastPlacement(FullScreenFormat format) const {
        return fullScreen_[Index(format)].lastPlacement;
    }
    bool viewCreated(ViewFormat format) const { return views_[Index(format)].created; }
    bool viewShown(ViewFormat format) const { return views_[Index(format)].shown; }
    bool viewHasAd(ViewFormat format) const { return views_[Index(format)].hasAd; }
    int viewLoadCount(ViewFormat format) const { return views_[Index(format)].loads; }
    const std::string& viewPlacement(ViewFormat format) const {
        return views_[Index(format)].placement;
    }
    engine::Rect mrecRect() const { return mrecRect_; }

  private:
    struct LoadPlan {
        std::optional<ErrorCode> failure;
        int remaining = -1;  // failures left; -1: every load
        // The answer for the next load: a failure code, or none to fill.
        std::optional<ErrorCode> next();
    };
    struct Timer {
        double due = 0.0;
        std::function<void()> action;
    };
    struct FullScreenSlot {
        FullScreenEvents events;
        LoadPlan plan;
        std::optional<ErrorCode> failDisplay;
        AdState state = AdState::Idle;
        std::string adUnitId;
        std::string lastPlacement;
        std::string showingPlacement;
        int loads = 0;
        int shows = 0;
    };
    struct ViewSlot {
        ViewEvents events;
        LoadPlan plan;
        std::string adUnitId;
        std::string placement;
        bool created = false;
        bool shown = false;
        bool hasAd = false;
        bool loading = false;
        int loads = 0;
    };

    static std::size_t Index(FullScreenFormat format) { return static_cast<std::size_t>(format); }
    static std::size_t Index(ViewFormat format) { return static_cast<std::size_t>(format); }
    static std::string_view FormatName(FullScreenFormat format);

    void record(std::string call);
    void after(double seconds, std::function<void()> action);
    void autoAnswerLoad(FullScreenFormat format);
    void autoAnswerViewLoad(ViewFormat format);
    void autoShow(FullScreenFormat format);
    template <typename F>
    void deliver(F&& event);
    AdInfo infoFor(FullScreenFormat format) const;
    AdInfo infoFor(ViewFormat format) const;

    engine::Engine& engine_;
    bool initialized_ = false;
    bool initRequested_ = false;
    std::vector<std::string> calls_;
    std::array<FullScreenSlot, 3> fullScreen_;
    std::array<ViewSlot, 2> views_;
    engine::Rect mrecRect_{};
    bool automatic_ = false;
    bool skipReward_ = false;
    std::vector<Timer> timers_;
    static constexpr float kBannerHeightDp = 50.0f;
};

}  // namespace platform::max
