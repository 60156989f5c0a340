/*
 * Simulates an ad SDK with one state slot per ad format, which SDK calls, answer methods and
 * timers share. An SDK call logs itself before it touches a slot. An answer method makes its slot
 * change at once and posts the matching event, so the state runs ahead of what listeners have
 * heard. In automatic mode calls also start timers; onTweens fires the due ones, and their actions
 * go through the same answer methods a test calls by hand. Full-screen load answers are dropped
 * until initialisation completes, so InitializeSdk and completeInit come first.
 */
#include "platform/ads/max/max_stand_in.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/base/error.h"
#include "engine/base/format.h"
#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"

namespace platform::max {

namespace {

// Indexed by the numeric value of ErrorCode, so the order must match the enum: NoFill is 1 and
// sits at index 1. A new code needs its name at the same place and a larger array size.
constexpr std::array<std::string_view, 9> kErrorNames = {
    "Unspecified",         "NoFill",         "AdLoadFailed", "AdDisplayFailed",
    "NetworkError",        "NetworkTimeout", "NoNetwork",    "FullscreenAdAlreadyShowing",
    "FullscreenAdNotReady"};

constexpr double kAnswerSeconds = 0.5;
constexpr double kShowSeconds = 3.0;
constexpr double kNextFrameSeconds = 1e-3;  // any wait defers to a later frame

const char* Flag(bool value) {
    return value ? "true" : "false";
}

std::string Number(float value) {
    return engine::formatFloat(value);
}

}  // namespace

std::string_view ErrorCodeName(ErrorCode code) {
    return kErrorNames[static_cast<std::size_t>(code)];
}

// The match is exact and case-sensitive, and the index found is the code: "NetworkTimeout" at
// index 5 gives ErrorCode::NetworkTimeout. An unknown or empty name gives nullopt.
std::optional<ErrorCode> ParseErrorCode(std::string_view name) {
    for (std::size_t i = 0; i < kErrorNames.size(); ++i) {
        if (kErrorNames[i] == name) {
            return static_cast<ErrorCode>(i);
        }
    }
    return std::nullopt;
}

std::string_view AdStateName(AdState state) {
    switch (state) {
        case AdState::Idle:
            return "idle";
        case AdState::Loading:
            return "loading";
        case AdState::Ready:
            return "ready";
        case AdState::Showing:
            return "showing";
    }
    return "idle";
}

MaxStandIn::MaxStandIn(engine::Engine& engine) : engine_(engine) {}

MaxStandIn* MaxStandIn::Of(engine::Engine& engine) {
    return engine.findSystem<MaxStandIn>();
}

MaxStandIn& MaxStandIn::Install(engine::Engine& engine) {
    return engine.findOrAddSystem<MaxStandIn>();
}

// The text goes into recorded calls, as in "LoadRewarded", and into AdInfo::AdFormat, so changing
// it also changes which prefixes countCalls matches.
std::string_view MaxStandIn::FormatName(FullScreenFormat format) {
    switch (format) {
        case FullScreenFormat::Interstitial:
            return "Interstitial";
        case FullScreenFormat::Rewarded:
            return "Rewarded";
        case FullScreenFormat::AppOpen:
            return "AppOpen";
    }
    return "Interstitial";
}

// The real SDK must be called from the main thread; a call from elsewhere is a game fault that
// tests must see in every build.
void MaxStandIn::record(std::string call) {
    // Checked before the call is stored. As the SDK calls record first, a call from another thread
    // throws with calls_ and the slots unchanged.
    if (!engine_.onMainThread()) {
        const std::string message = "Ad network called off the main thread: " + call;
        engine_.log().error(message);
        throw engine::EngineError(message);
    }
    calls_.push_back(std::move(call));
}

// The event runs after the method that posted it has returned, so callers capture ids and infos by
// value; a slot read inside the event could already hold a later state.
template <typename F>
void MaxStandIn::deliver(F&& event) {
    engine_.dispatcher().post(std::forward<F>(event));
}

// A snapshot of the slot as it is now. An accepted Show sets showingPlacement and hidden clears
// it, so an info that must name the placement has to be built before that.
AdInfo MaxStandIn::infoFor(FullScreenFormat format) const {
    const FullScreenSlot& slot = fullScreen_[Index(format)];
    return AdInfo{slot.adUnitId, std::string(FormatName(format)), "StandIn", slot.showingPlacement,
                  0.0};
}

AdInfo MaxStandIn::infoFor(ViewFormat format) const {
    const ViewSlot& slot = views_[Index(format)];
    return AdInfo{slot.adUnitId, format == ViewFormat::Banner ? "Banner" : "MRec", "StandIn",
                  slot.placement, 0.0};
}

void MaxStandIn::SetHasUserConsent(bool consent) {
    record(std::string("SetHasUserConsent ") + Flag(consent));
}

void MaxStandIn::SetDoNotSell(bool doNotSell) {
    record(std::string("SetDoNotSell ") + Flag(doNotSell));
}

void MaxStandIn::SetExtraParameter(const std::string& key, const std::string& value) {
    record("SetExtraParameter " + key + " " + value);
}

// Only marks the request; initialized_ stays false until completeInit. In automatic mode a second
// call starts a second timer, whose completeInit finds the work done and returns.
void MaxStandIn::InitializeSdk() {
    record("InitializeSdk");
    initRequested_ = true;
    if (automatic_) {
        after(kAnswerSeconds, [this] { completeInit(); });
    }
}

void MaxStandIn::ShowMediationDebugger() {
    record("ShowMediationDebugger");
}

SdkConfiguration MaxStandIn::GetSdkConfiguration() {
    record("GetSdkConfiguration");
    return SdkConfiguration{initialized_, "US"};
}

// The id is replaced and the load counted whatever the state, but only an idle slot moves to
// Loading; a showing one goes on showing.
void MaxStandIn::Load(FullScreenFormat format, const std::string& adUnitId) {
    record("Load" + std::string(FormatName(format)) + " " + adUnitId);
    FullScreenSlot& slot = fullScreen_[Index(format)];
    slot.adUnitId = adUnitId;
    ++slot.loads;
    // This path sets no timer and does not ask the fill plan, so the answer skips the 0.5 s wait
    // and uses up no planned failure.
    if (slot.state == AdState::Ready) {
        // Still ready: the loaded event comes again, so the caller's loading mark clears.
        loadSucceeded(format);
        return;
    }
    if (slot.state == AdState::Idle) {
        slot.state = AdState::Loading;
    }
    if (automatic_) {
        after(kAnswerSeconds, [this, format] { autoAnswerLoad(format); });
    }
}

bool MaxStandIn::IsReady(FullScreenFormat format, const std::string& adUnitId) {
    record("Is" + std::string(FormatName(format)) + "Ready " + adUnitId);
    return fullScreen_[Index(format)].state == AdState::Ready;
}

// lastPlacement and shows take in refused shows too; showingPlacement changes only when the show
// is accepted.
void MaxStandIn::Show(FullScreenFormat format, const std::string& adUnitId,
                      const std::string& placement) {
    record("Show" + std::string(FormatName(format)) + " " + adUnitId + " " + placement);
    FullScreenSlot& slot = fullScreen_[Index(format)];
    slot.lastPlacement = placement;
    ++slot.shows;
    // One full-screen ad may show at a time across all formats, this one included: with an
    // interstitial showing, a ready rewarded ad is refused with FullscreenAdAlreadyShowing.
    bool anotherShowing = false;
    for (const FullScreenSlot& other : fullScreen_) {
        anotherShowing = anotherShowing || other.state == AdState::Showing;
    }
    if (anotherShowing || slot.state != AdState::Ready) {
        const ErrorCode code = anotherShowing ? ErrorCode::FullscreenAdAlreadyShowing
                                              : ErrorCode::FullscreenAdNotReady;
        // infoFor fills in showingPlacement, which may belong to the ad now on screen, so the
        // requested placement replaces it. The slot's state is left alone: a ready ad refused here
        // can still be shown later.
        AdInfo info = infoFor(format);
        info.Placement = placement;
        deliver([this, format, adUnitId, code, info] {
            Events(format).displayFailed.raise(adUnitId, ErrorInfo{code, ""}, info);
        });
        return;
    }
    // Outside automatic mode the slot stays Showing until hidden or displayFailed is called.
    slot.state = AdState::Showing;
    slot.showingPlacement = placement;
    if (automatic_) {
        after(kNextFrameSeconds, [this, format] { autoShow(format); });
    }
}

void MaxStandIn::SetBannerWidth(const std::string& adUnitId, float width) {
    record("SetBannerWidth " + adUnitId + " " + Number(width));
}

// The position is logged as its enum number, so BottomCenter reads as 5. Creating again hides the
// view but keeps its ad, placement and loading mark.
void MaxStandIn::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    record("CreateBanner " + adUnitId + " " + std::to_string(static_cast<int>(position)));
    ViewSlot& slot = views_[Index(ViewFormat::Banner)];
    slot.adUnitId = adUnitId;
    slot.created = true;
    slot.shown = false;
}

void MaxStandIn::SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
    record("SetBannerPlacement " + adUnitId + " " + placement);
    views_[Index(ViewFormat::Banner)].placement = placement;
}

void MaxStandIn::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) {
    record("SetBannerExtraParameter " + adUnitId + " " + key + " " + value);
}

void MaxStandIn::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    record("SetBannerBackgroundColor " + adUnitId + " " + Number(color.r) + " " + Number(color.g) +
           " " + Number(color.b) + " " + Number(color.a));
}

void MaxStandIn::LoadBanner(const std::string& adUnitId) {
    record("LoadBanner " + adUnitId);
    ViewSlot& slot = views_[Index(ViewFormat::Banner)];
    ++slot.loads;
    // Without automatic mode this mark stays until viewLoaded or viewLoadFailed clears it.
    slot.loading = true;
    if (automatic_) {
        after(kAnswerSeconds, [this] { autoAnswerViewLoad(ViewFormat::Banner); });
    }
}

void MaxStandIn::ShowBanner(const std::string& adUnitId) {
    record("ShowBanner " + adUnitId);
    ViewSlot& slot = views_[Index(ViewFormat::Banner)];
    if (slot.created) {
        slot.shown = true;
    }
    // The loading mark stops a second load while one is pending: LoadBanner followed by ShowBanner
    // counts one load. After a failed load the mark is clear and there is still no ad, so the next
    // show tries again.
    if (automatic_ && slot.created && !slot.hasAd && !slot.loading) {
        slot.loading = true;
        ++slot.loads;
        after(kAnswerSeconds, [this] { autoAnswerViewLoad(ViewFormat::Banner); });
    }
}

void MaxStandIn::HideBanner(const std::string& adUnitId) {
    record("HideBanner " + adUnitId);
    views_[Index(ViewFormat::Banner)].shown = false;
}

engine::Rect MaxStandIn::GetBannerLayout(const std::string& adUnitId) {
    record("GetBannerLayout " + adUnitId);
    const ViewSlot& slot = views_[Index(ViewFormat::Banner)];
    // Pixels over density gives dp: 1080 pixels at density 3 is 360 dp. Until an ad has loaded the
    // width is returned as 0 as well as the height.
    const float width = static_cast<float>(engine_.screen().width) / engine_.screen().density;
    return engine::Rect(0.0f, 0.0f, slot.hasAd ? width : 0.0f, slot.hasAd ? kBannerHeightDp : 0.0f);
}

// The named position is only logged; the stored rect is 300 by 250 at the origin whichever
// position is given.
void MaxStandIn::CreateMRec(const std::string& adUnitId, AdViewPosition position) {
    record("CreateMRec " + adUnitId + " " + std::to_string(static_cast<int>(position)));
    ViewSlot& slot = views_[Index(ViewFormat::MRec)];
    slot.adUnitId = adUnitId;
    slot.created = true;
    slot.shown = false;
    mrecRect_ = engine::Rect(0.0f, 0.0f, 300.0f, 250.0f);
}

void MaxStandIn::CreateMRec(const std::string& adUnitId, float x, float y) {
    record("CreateMRec " + adUnitId + " " + Number(x) + " " + Number(y));
    ViewSlot& slot = views_[Index(ViewFormat::MRec)];
    slot.adUnitId = adUnitId;
    slot.created = true;
    slot.shown = false;
    mrecRect_ = engine::Rect(x, y, 300.0f, 250.0f);
}

void MaxStandIn::SetMRecPlacement(const std::string& adUnitId, const std::string& placement) {
    record("SetMRecPlacement " + adUnitId + " " + placement);
    views_[Index(ViewFormat::MRec)].placement = placement;
}

void MaxStandIn::ShowMRec(const std::string& adUnitId) {
    record("ShowMRec " + adUnitId);
    ViewSlot& slot = views_[Index(ViewFormat::MRec)];
    if (slot.created) {
        slot.shown = true;
    }
    // There is no separate load call for this format, so in automatic mode showing the view is
    // what starts its load.
    if (automatic_ && slot.created && !slot.hasAd && !slot.loading) {
        slot.loading = true;
        ++slot.loads;
        after(kAnswerSeconds, [this] { autoAnswerViewLoad(ViewFormat::MRec); });
    }
}

void MaxStandIn::HideMRec(const std::string& adUnitId) {
    record("HideMRec " + adUnitId);
    views_[Index(ViewFormat::MRec)].shown = false;
}

float MaxStandIn::GetScreenDensity() {
    record("GetScreenDensity");
    return engine_.screen().density;
}

// --- driven answers ---

void MaxStandIn::completeInit() {
    // Lets the initialised event out at most once, and only after a request.
    if (!initRequested_ || initialized_) {
        return;
    }
    initialized_ = true;
    deliver([this] { OnSdkInitializedEvent.raise(SdkConfiguration{true, "US"}); });
}

void MaxStandIn::loadSucceeded(FullScreenFormat format) {
    FullScreenSlot& slot = fullScreen_[Index(format)];
    // While an ad is showing, an answer would knock the slot back to Ready in mid-show, so it is
    // dropped. An idle slot passes, so a test can make an ad ready without calling Load.
    if (!initialized_ || slot.state == AdState::Showing) {
        return;
    }
    slot.state = AdState::Ready;
    deliver([this, format, id = slot.adUnitId, info = infoFor(format)] {
        Events(format).loaded.raise(id, info);
    });
}

void MaxStandIn::loadFailed(FullScreenFormat format, ErrorCode code) {
    FullScreenSlot& slot = fullScreen_[Index(format)];
    if (!initialized_ || slot.state == AdState::Showing) {
        return;
    }
    // A ready ad is discarded as well: the slot falls back to Idle from Ready just as from
    // Loading.
    slot.state = AdState::Idle;
    deliver([this, format, id = slot.adUnitId, code] {
        Events(format).loadFailed.raise(id, ErrorInfo{code, std::string(ErrorCodeName(code))});
    });
}

// Neither checks nor changes the state, since Show has already set it to Showing.
void MaxStandIn::displayed(FullScreenFormat format) {
    const FullScreenSlot& slot = fullScreen_[Index(format)];
    deliver([this, format, id = slot.adUnitId, info = infoFor(format)] {
        Events(format).displayed.raise(id, info);
    });
}

void MaxStandIn::displayFailed(FullScreenFormat format, ErrorCode code) {
    FullScreenSlot& slot = fullScreen_[Index(format)];
    // Only a show in progress is ended; a loading or ready slot keeps its state. The event goes
    // out in either case.
    if (slot.state == AdState::Showing) {
        slot.state = AdState::Idle;
    }
    deliver([this, format, id = slot.adUnitId, code, info = infoFor(format)] {
        Events(format).displayFailed.raise(id, ErrorInfo{code, ""}, info);
    });
}

void MaxStandIn::revenuePaid(FullScreenFormat format, double revenue) {
    AdInfo info = infoFor(format);
    info.Revenue = revenue;
    deliver([this, format, id = info.AdUnitIdentifier, info] {
        Events(format).revenuePaid.raise(id, info);
    });
}

void MaxStandIn::clicked(FullScreenFormat format) {
    deliver([this, format, info = infoFor(format)] {
        Events(format).clicked.raise(info.AdUnitIdentifier, info);
    });
}

void MaxStandIn::reward(const std::string& label, int amount) {
    const FullScreenFormat format = FullScreenFormat::Rewarded;
    deliver([this, format, info = infoFor(format), label, amount] {
        Events(format).receivedReward.raise(info.AdUnitIdentifier, Reward{label, amount}, info);
    });
}

void MaxStandIn::hidden(FullScreenFormat format) {
    FullScreenSlot& slot = fullScreen_[Index(format)];
    // Built before the placement is cleared below, so the hidden event still names the placement
    // that was shown.
    const AdInfo info = infoFor(format);
    slot.state = AdState::Idle;  // the ad is used up
    slot.showingPlacement.clear();
    deliver([this, format, info] { Events(format).hidden.raise(info.AdUnitIdentifier, info); });
}

// Needs neither initialisation nor a pending load, so a test can give a view its ad at any point.
void MaxStandIn::viewLoaded(ViewFormat format) {
    ViewSlot& slot = views_[Index(format)];
    slot.hasAd = true;
    slot.loading = false;
    deliver([this, format, info = infoFor(format)] {
        Events(format).loaded.raise(info.AdUnitIdentifier, info);
    });
}

// hasAd is kept, so a failed reload leaves an earlier ad in place.
void MaxStandIn::viewLoadFailed(ViewFormat format, ErrorCode code) {
    ViewSlot& slot = views_[Index(format)];
    slot.loading = false;
    deliver([this, format, id = slot.adUnitId, code] {
        Events(format).loadFailed.raise(id, ErrorInfo{code, std::string(ErrorCodeName(code))});
    });
}

void MaxStandIn::viewRevenuePaid(ViewFormat format, double revenue) {
    AdInfo info = infoFor(format);
    info.Revenue = revenue;
    deliver(
        [this, format, info] { Events(format).revenuePaid.raise(info.AdUnitIdentifier, info); });
}

// --- automatic mode ---

std::optional<ErrorCode> MaxStandIn::LoadPlan::next() {
    // With NoFill and a count of 2, the first call returns NoFill and leaves 1, the second returns
    // NoFill and clears the failure, and the third returns nullopt. A count that is not positive
    // is never counted down, so that failure lasts until the plan is replaced.
    if (!failure) {
        return std::nullopt;
    }
    // Copied first because the last planned failure resets the member before the return.
    const std::optional<ErrorCode> code = failure;
    if (remaining > 0 && --remaining == 0) {
        failure.reset();
    }
    return code;
}

std::string_view MaxStandIn::ScriptName(FullScreenFormat format) {
    switch (format) {
        case FullScreenFormat::Interstitial:
            return "interstitial";
        case FullScreenFormat::Rewarded:
            return "rewarded";
        case FullScreenFormat::AppOpen:
            return "appopen";
    }
    return "interstitial";
}

double MaxStandIn::secondsLeft(FullScreenFormat format) const {
    const FullScreenSlot& slot = fullScreen_[Index(format)];
    if (slot.state != AdState::Showing) {
        return 0.0;
    }
    return std::max(0.0, slot.hiddenAt - engine_.time().realTime());
}

void MaxStandIn::setFill(FullScreenFormat format) {
    fullScreen_[Index(format)].plan = {};
}
// Replaces the whole plan, including failures still left. The plan is read when a load is
// answered, not when it is requested, so a load already waiting is affected too. Answers driven by
// hand ignore it.
void MaxStandIn::setFail(FullScreenFormat format, ErrorCode code, int count) {
    fullScreen_[Index(format)].plan = {code, count};
}
void MaxStandIn::setFill(ViewFormat format) {
    views_[Index(format)].plan = {};
}
void MaxStandIn::setFail(ViewFormat format, ErrorCode code, int count) {
    views_[Index(format)].plan = {code, count};
}
void MaxStandIn::setFailDisplay(FullScreenFormat format, ErrorCode code) {
    fullScreen_[Index(format)].failDisplay = code;
}

// Timers are not cancelled, so each action must check on running that its slot still expects it.
void MaxStandIn::after(double seconds, std::function<void()> action) {
    timers_.push_back({engine_.time().realTime() + seconds, std::move(action)});
}

void MaxStandIn::onTweens(float, float) {
    if (timers_.empty()) {
        return;
    }
    const double now = engine_.time().realTime();
    // Due timers are moved out before any runs, because an action may call after() and so grow
    // timers_ during the loop. A timer added that way waits for a later onTweens call. Those due
    // together run in the order they were added, not by due time.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        // The margin absorbs rounding in the clock: a timer due at 2.5 already fires at 2.4999995.
        if (it->due <= now + 1e-6) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (Timer& timer : due) {
        timer.action();
    }
}

void MaxStandIn::autoAnswerLoad(FullScreenFormat format) {
    FullScreenSlot& slot = fullScreen_[Index(format)];
    // Two loads in a row set two timers; the first answer takes the slot out of Loading and the
    // second stops here. The same holds when a test has already answered by hand.
    if (slot.state != AdState::Loading) {
        return;
    }
    // loadSucceeded and loadFailed ignore answers before initialisation, which would leave the
    // slot in Loading for good, so the attempt is repeated every 0.5 s.
    if (!initialized_) {
        after(kAnswerSeconds, [this, format] { autoAnswerLoad(format); });
        return;
    }
    // Tested before the plan, so a load made offline does not use up a planned failure.
    if (engine_.device().reachability == engine::NetworkReachability::None) {
        loadFailed(format, ErrorCode::NoNetwork);
    } else if (const std::optional<ErrorCode> code = slot.plan.next()) {
        loadFailed(format, *code);
    } else {
        loadSucceeded(format);
    }
}

void MaxStandIn::autoAnswerViewLoad(ViewFormat format) {
    ViewSlot& slot = views_[Index(format)];
    // Already answered, by hand or by an earlier timer. Unlike full-screen loads, view loads do
    // not wait for initialisation.
    if (!slot.loading) {
        return;
    }
    if (engine_.device().reachability == engine::NetworkReachability::None) {
        viewLoadFailed(format, ErrorCode::NoNetwork);
    } else if (const std::optional<ErrorCode> code = slot.plan.next()) {
        viewLoadFailed(format, *code);
    } else {
        viewLoaded(format);
        // Revenue comes with the load, whether or not the view is shown.
        viewRevenuePaid(format);
    }
}

void MaxStandIn::autoShow(FullScreenFormat format) {
    FullScreenSlot& slot = fullScreen_[Index(format)];
    // The show may have been ended by hand between Show and this timer.
    if (slot.state != AdState::Showing) {
        return;
    }
    // Used up here rather than in Show, so a refused show leaves it for the next accepted one.
    // displayFailed returns the slot to Idle, and the ad must be loaded again.
    if (slot.failDisplay) {
        const ErrorCode code = *slot.failDisplay;
        slot.failDisplay.reset();
        displayFailed(format, code);
        return;
    }
    displayed(format);
    revenuePaid(format);
    // The hook is called directly while the two events above wait in the dispatcher, so it hears
    // of the show before their listeners do.
    if (onFullScreen) {
        onFullScreen(ScriptName(format), true, slot.showingPlacement);
    }
    slot.hiddenAt = engine_.time().realTime() + kShowSeconds;
    after(kShowSeconds, [this, format] {
        // Skips the reward, the hidden event and the hook if the show was already ended during the
        // 3 s.
        if (fullScreen_[Index(format)].state != AdState::Showing) {
            return;
        }
        // Must come before hidden, which clears the placement that the reward's info carries.
        if (format == FullScreenFormat::Rewarded && !skipReward_) {
            reward("coins", 1);
        }
        hidden(format);
        if (onFullScreen) {
            onFullScreen(ScriptName(format), false, "");
        }
    });
}

// The prefix need not end at a word: "ShowMRec a1" also counts "ShowMRec a12", and "Load" counts
// loads of every format. An empty prefix counts all calls since the last clearCalls.
int MaxStandIn::countCalls(std::string_view prefix) const {
    int count = 0;
    for (const std::string& call : calls_) {
        count += call.starts_with(prefix) ? 1 : 0;
    }
    return count;
}

}  // namespace platform::max
