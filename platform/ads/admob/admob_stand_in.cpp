/*
 * Simulates an ad network inside the process. Requests such as loading or showing are written to a
 * list of call strings, and their answers reach the game through callbacks on a separate delivery
 * thread. An answer is triggered either by calling a driving method such as bannerLoaded or, in
 * automatic mode, by a timer that onTweens fires on real time. A failure plan or a lost connection
 * decides whether an automatic load succeeds.
 */
#include "platform/ads/admob/admob_stand_in.h"

#include <cmath>

#include "engine/base/error.h"
#include "engine/core/engine.h"

namespace platform::admob {

namespace {
constexpr int kAdaptiveBannerHeightDp = 60;
constexpr double kAnswerSeconds = 0.5;
constexpr double kShowSeconds = 3.0;
// Small but above zero, so a shown ad opens in a later onTweens pass and not inside Show itself.
constexpr double kNextFrameSeconds = 1e-3;
}  // namespace

// Names are compared exactly. "NetworkTimeout" gives code 2, while an unknown name, or "nofill" in
// lower case, falls through to code 0.
LoadAdError LoadAdError::FromName(std::string_view name) {
    if (name == "NoFill") {
        return {3, "com.google.android.gms.ads", "No fill.", std::nullopt};
    }
    if (name == "NetworkError" || name == "NetworkTimeout" || name == "NoNetwork") {
        return {2, "com.google.android.gms.ads", "Network error.", std::nullopt};
    }
    return {0, "com.google.android.gms.ads", "Internal error.", std::nullopt};
}

AdmobStandIn::AdmobStandIn(engine::Engine& engine)
    : engine_(engine),
      thread_(
          [&engine](const std::string& message) {
              engine.log().error(message);  // the log is safe from any thread
          },
          "Exception in an ad network callback: ") {}

// Looks the system up without adding it, so callers must expect null; Install adds it when it is
// missing.
AdmobStandIn* AdmobStandIn::Of(engine::Engine& engine) {
    return engine.findSystem<AdmobStandIn>();
}

AdmobStandIn& AdmobStandIn::Install(engine::Engine& engine) {
    return engine.findOrAddSystem<AdmobStandIn>();
}

// Calls into the network belong on the main thread; anything else is a game fault.
void AdmobStandIn::record(std::string call) {
    if (!engine_.onMainThread()) {
        const std::string message = "AdMob called off the main thread: " + call;
        engine_.log().error(message);
        throw engine::EngineError(message);
    }
    // A call from another thread has thrown by now, so it does not appear in the list, and calls_
    // is written from the main thread alone.
    calls_.push_back(std::move(call));
}

// Waits until the callback has finished, which is why the lambdas passed in may capture locals by
// reference. A callback that calls straight back into the network fails the thread check in
// record.
void AdmobStandIn::onCallbackThread(const std::function<void()>& callback) {
    if (callback) {
        thread_.deliverAndJoin(callback);
    }
}

void AdmobStandIn::Initialize(std::function<void(InitializationStatus)> onComplete) {
    record("Initialize");
    pendingInit_.push_back(std::move(onComplete));
    if (automatic_) {
        after(kAnswerSeconds, [this] { completeInit(); });
    }
}

std::shared_ptr<BannerView> AdmobStandIn::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                           AdPosition position) {
    record("CreateBannerView " + adUnitId + " " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + " " + std::to_string(static_cast<int>(position)));
    auto view = std::make_shared<BannerView>();
    view->owner_ = this;
    view->adUnitId_ = adUnitId;
    view->size_ = size;
    view->position_ = position;
    // Numbers start at 1 and follow the position in views_. Views stay in that list after Destroy,
    // so a number keeps meaning the same view.
    view->number_ = static_cast<int>(views_.size()) + 1;
    views_.push_back(view);
    return view;
}

AdSize AdmobStandIn::AnchoredAdaptiveSize(int width) {
    record("AnchoredAdaptiveSize " + std::to_string(width));
    // Pixels divided by density give dp: a screen 1080 pixels wide at density 3 gives 360. Any
    // width other than FullWidth is taken as dp already.
    const int dpWidth =
        width == AdSize::FullWidth
            ? static_cast<int>(std::lround(engine_.screen().width / engine_.screen().density))
            : width;
    return {dpWidth, kAdaptiveBannerHeightDp};
}

void AdmobStandIn::LoadAppOpenAd(const std::string& adUnitId, AppOpenLoadCallback callback) {
    record("LoadAppOpenAd " + adUnitId);
    // There is room for one pending load; a newer call replaces the callback of one not yet
    // answered.
    appOpenCallback_ = std::move(callback);
    if (automatic_) {
        after(kAnswerSeconds, [this] {
            autoAnswer(
                [this](std::optional<LoadAdError> error) {
                    error ? appOpenLoadFailed(*error) : appOpenLoaded();
                },
                appOpenPlan_);
        });
    }
}

float AdmobStandIn::Density() {
    return engine_.screen().density;
}

void AdmobStandIn::completeInit() {
    std::vector<std::function<void(InitializationStatus)>> pending;
    // Emptying the member first means each completion runs once. If two Initialize calls are
    // waiting in automatic mode, the first timer answers both and the second finds nothing to do.
    pending.swap(pendingInit_);
    for (auto& completion : pending) {
        onCallbackThread([&completion] { completion(InitializationStatus{true}); });
    }
}

BannerView* AdmobStandIn::view(int number) {
    // Numbers outside 1 to the count of views give null, and the banner answers then do nothing.
    if (number < 1 || number > static_cast<int>(views_.size())) {
        return nullptr;
    }
    BannerView* found = views_[static_cast<std::size_t>(number - 1)].get();
    return found->destroyed_ ? nullptr : found;  // a destroyed view gets no events
}

void AdmobStandIn::bannerLoaded(int viewNumber) {
    if (BannerView* v = view(viewNumber)) {
        v->hasAd_ = true;
        // A Hide made while the load was running still holds: the ad arrives but stays invisible
        // until Show.
        v->visible_ = !v->hiddenByCaller_;
        onCallbackThread(v->OnBannerAdLoaded);
    }
}

void AdmobStandIn::bannerFailed(int viewNumber, const LoadAdError& error) {
    if (BannerView* v = view(viewNumber)) {
        // Tested here because the wrapping lambda is never empty itself, so the check in
        // onCallbackThread would not catch an unset handler, and calling one throws.
        if (v->OnBannerAdLoadFailed) {
            onCallbackThread([v, error] { v->OnBannerAdLoadFailed(error); });
        }
    }
}

void AdmobStandIn::bannerPaid(int viewNumber, long long micros) {
    if (BannerView* v = view(viewNumber)) {
        if (v->OnAdPaid) {
            onCallbackThread([v, micros] { v->OnAdPaid(AdValue{micros, "USD"}); });
        }
    }
}

void AdmobStandIn::appOpenLoaded() {
    // Taken out before it runs, so one load gets one answer and appOpenPending is already false
    // inside the callback.
    AppOpenLoadCallback callback = std::exchange(appOpenCallback_, nullptr);
    if (!callback) {
        return;
    }
    auto ad = std::make_shared<AppOpenAd>();
    ad->owner_ = this;
    onCallbackThread([&] { callback(ad, std::nullopt); });
}

void AdmobStandIn::appOpenLoadFailed(const LoadAdError& error) {
    AppOpenLoadCallback callback = std::exchange(appOpenCallback_, nullptr);
    if (callback) {
        onCallbackThread([&] { callback(nullptr, error); });
    }
}

void AdmobStandIn::appOpenOpened() {
    // Taking the ad out lets it open once, and the local pointer keeps it alive through the
    // callbacks below. An ad destroyed between Show and this point gets no events.
    std::shared_ptr<AppOpenAd> ad = std::exchange(shownAppOpen_, nullptr);
    if (!ad || ad->destroyed_) {
        return;
    }
    // Each event finishes before the next starts, so the game sees opened, impression, paid and
    // closed in that order.
    onCallbackThread(ad->OnAdFullScreenContentOpened);
    onCallbackThread(ad->OnAdImpressionRecorded);
    if (ad->OnAdPaid) {
        onCallbackThread([&] { ad->OnAdPaid(AdValue{1000, "USD"}); });
    }
    onCallbackThread(ad->OnAdFullScreenContentClosed);
}

void AdmobStandIn::appOpenFailedToOpen(const AdError& error) {
    std::shared_ptr<AppOpenAd> ad = std::exchange(shownAppOpen_, nullptr);
    if (ad && !ad->destroyed_ && ad->OnAdFullScreenContentFailed) {
        onCallbackThread([&] { ad->OnAdFullScreenContentFailed(error); });
    }
}

std::optional<LoadAdError> AdmobStandIn::Plan::next() {
    if (!failure) {
        return std::nullopt;
    }
    const LoadAdError error = LoadAdError::FromName(*failure);
    // With a count of 2, the first load fails and leaves 1; the second reaches 0, clears the plan
    // and still fails; the third fills. A count of -1 skips the countdown, so the failure stays
    // until the plan is replaced.
    if (remaining > 0 && --remaining == 0) {
        failure.reset();
    }
    return error;
}

void AdmobStandIn::setBannerFailure(std::optional<std::string> codeName, int count) {
    bannerPlan_ = {std::move(codeName), count};
}

void AdmobStandIn::setAppOpenFailure(std::optional<std::string> codeName, int count) {
    appOpenPlan_ = {std::move(codeName), count};
}

void AdmobStandIn::after(double seconds, std::function<void()> action) {
    timers_.push_back({engine_.time().realTime() + seconds, std::move(action)});
}

void AdmobStandIn::autoAnswer(const std::function<void(std::optional<LoadAdError>)>& answer,
                              Plan& plan) {
    // Checked when the answer is due, not when the load was requested. An offline answer leaves
    // the plan's count untouched, so the planned failures are still to come once the device is
    // online.
    if (engine_.device().reachability == engine::NetworkReachability::None) {
        answer(LoadAdError::FromName("NoNetwork"));
        return;
    }
    answer(plan.next());
}

void AdmobStandIn::onTweens(float, float) {
    const double now = engine_.time().realTime();
    // Due timers are moved out before any action runs, so an action that adds a timer cannot
    // disturb the walk over timers_. The new timer waits for a later pass.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        // The small margin lets a timer fire on its intended frame despite floating-point
        // rounding.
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

int AdmobStandIn::countCalls(std::string_view prefix) const {
    int count = 0;
    for (const std::string& call : calls_) {
        // This is a plain prefix match: "BannerView.Show 1" also counts "BannerView.Show 12".
        count += call.starts_with(prefix) ? 1 : 0;
    }
    return count;
}

// --- the ad objects ---

void BannerView::LoadAd() {
    owner_->record("BannerView.LoadAd " + std::to_string(number_));
    if (owner_->automatic_) {
        // The timer keeps the number, not the view, so the lookup at answer time drops events for
        // a view destroyed in the meantime.
        const int number = number_;
        AdmobStandIn* owner = owner_;
        owner_->after(kAnswerSeconds, [owner, number] {
            owner->autoAnswer(
                [owner, number](std::optional<LoadAdError> error) {
                    if (error) {
                        owner->bannerFailed(number, *error);
                    } else {
                        owner->bannerLoaded(number);
                        owner->bannerPaid(number, 1000);
                    }
                },
                owner->bannerPlan_);
        });
    }
}

void BannerView::Show() {
    owner_->record("BannerView.Show " + std::to_string(number_));
    hiddenByCaller_ = false;
    // Takes effect once an ad has loaded; until then visible() still reports false because hasAd_
    // is not set.
    visible_ = true;
}

void BannerView::Hide() {
    owner_->record("BannerView.Hide " + std::to_string(number_));
    hiddenByCaller_ = true;
    visible_ = false;
}

void BannerView::Destroy() {
    owner_->record("BannerView.Destroy " + std::to_string(number_));
    // Sets a flag and leaves the object in place, so the owner's list and the caller's pointer
    // stay valid.
    destroyed_ = true;
}

float BannerView::GetHeightInPixels() const {
    // The height is in dp, so a 50 dp banner at density 2 is 100 pixels high.
    return static_cast<float>(size_.height) * owner_->engine_.screen().density;
}

void AppOpenAd::Show() {
    owner_->record("AppOpenAd.Show");
    shown_ = true;
    // Requires the ad to be held by a shared_ptr, as appOpenLoaded creates it. The owner's copy
    // keeps the ad alive until it opens or fails, even if the game lets go of its own.
    owner_->shownAppOpen_ = shared_from_this();
    if (owner_->automatic_) {
        AdmobStandIn* owner = owner_;
        owner_->after(kNextFrameSeconds, [owner] { owner->appOpenOpened(); });
    }
}

void AppOpenAd::Destroy() {
    owner_->record("AppOpenAd.Destroy");
    destroyed_ = true;
}

}  // namespace platform::admob
