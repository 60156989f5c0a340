/*
 * Checks how AdController behaves over time: the delays between retries of failed loads, the path
 * from a rewarded ad to its action, the alert when no ad can be shown, and the time window that
 * holds back interstitials and app-open ads. The tests script the network's answers and then run
 * frames, since an answer takes effect only when a frame delivers it. One fixture collects load
 * times, one makes a rewarded ad ready, and one starts just after a rewarded ad was dismissed.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/android/android_bridge.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "tests/services/ad_controller_fixture.h"

namespace services_test {
namespace {

using std::chrono::seconds;

class AdBackoffTest : public AdControllerTest {
  protected:
    // Game times of the load calls that start with `call` over `duration` seconds of frames;
    // each one is answered at once.
    std::vector<double> DriveLoads(const std::function<void()>& answer, const char* call,
                                   double duration) {
        std::vector<double> times;
        // Starting from 0 includes loads made before this call, such as the first one after
        // initialisation. That load is stamped with the time of entry and gives the first gap its
        // start.
        int seen = 0;
        const double end = GameTime() + duration;
        while (GameTime() < end) {
            const int now = max().countCalls(call);
            // Catches up one by one, so several loads in the same frame each get their own time
            // and answer. The frame below delivers the answers.
            for (; seen < now; ++seen) {
                times.push_back(GameTime());
                answer();
            }
            harness().frame();
        }
        return times;
    }
};

// Whole seconds between successive loads.
// The phone's "Try Later" alert shown since the bridge was made.
int TryLaterAlerts(engine::Engine& engine) {
    int count = 0;
    for (const android::DialogRecord& d : android::AndroidBridge::of(engine).dialogs()) {
        // Adds 1 only when title, message, button and the non-cancelable flag all match, so an
        // alert with other wording is not counted.
        count += d.title == "Try Later" && d.message == "Ad is Not Available right now." &&
                 d.positiveText == "OK" && !d.cancelable;
    }
    return count;
}

std::vector<int> Gaps(const std::vector<double>& times) {
    std::vector<int> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) {
        // Rounding absorbs the frames that an answer and a timer add, so 2.03 s counts as 2. Eight
        // times give seven gaps; one time or none gives an empty list.
        gaps.push_back(static_cast<int>(std::lround(times[i] - times[i - 1])));
    }
    return gaps;
}

TEST_F(AdBackoffTest, FailedLoadsRetryOnDoublingDelaysCappedAtAMinute) {
    struct Case {
        const char* name;
        const char* call;
        std::function<void(MaxStandIn&)> fail;
        std::function<void(MaxStandIn&)> succeed;
        const char* failureLog;
    };
    const Case cases[] = {
        {"interstitial", "LoadInterstitial",
         [](MaxStandIn& m) { m.loadFailed(FullScreenFormat::Interstitial, ErrorCode::NoFill); },
         [](MaxStandIn& m) { m.loadSucceeded(FullScreenFormat::Interstitial); },
         "-------- Interstitial failed to load with error code: NoFill --------"},
        {"rewarded", "LoadRewarded",
         [](MaxStandIn& m) { m.loadFailed(FullScreenFormat::Rewarded, ErrorCode::NoFill); },
         [](MaxStandIn& m) { m.loadSucceeded(FullScreenFormat::Rewarded); },
         "-------- Rewarded ad failed to load with error code: NoFill --------"},
        {"banner", "LoadBanner",
         [](MaxStandIn& m) { m.viewLoadFailed(ViewFormat::Banner, ErrorCode::NoFill); },
         [](MaxStandIn& m) { m.viewLoaded(ViewFormat::Banner); },
         "-------- Banner ad failed to load with error code: NoFill --------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWithContent();
        // Set before the controller starts, so that banners are requested from MAX and the third
        // case has LoadBanner calls to count.
        ZQRemoteConfig::use_admob_banner = false;
        Create();
        controller->StartAdController();
        max().completeInit();
        harness().frame();
        MaxStandIn& m = max();
        const std::vector<double> times = DriveLoads([&] { c.fail(m); }, c.call, 200.0);
        // The gaps add up to 190 s, and the next load would come at about 254 s, outside the 200 s
        // run. The sixth delay reaches 64 s by doubling; the seventh would be 128 s and is held at
        // 64.
        EXPECT_EQ(Gaps(times), (std::vector<int>{2, 4, 8, 16, 32, 64, 64}));
        EXPECT_TRUE(Logged(c.failureLog));
        // One success resets the count: the next failure waits 2 s again.
        c.succeed(m);
        harness().frame();
        c.fail(m);
        harness().frame();
        // The retry still pending from the last failure in the loop is due at about 254 s, so it
        // cannot fall into the short window checked here, just after 200 s.
        const int before = m.countCalls(c.call);
        // The two runs bracket the 2 s delay: no load after 1.9 s, exactly one by 2.1 s.
        harness().runFor(1.9);
        EXPECT_EQ(m.countCalls(c.call), before);
        harness().runFor(0.2);
        EXPECT_EQ(m.countCalls(c.call), before + 1);
    }
}

TEST_F(AdBackoffTest, AppOpenRetriesNeverReset) {
    Started();
    MaxStandIn& m = max();
    int answered = 0;
    // Seven failures, then a success, then a failure: the retry still waits 64 s.
    const auto answer = [&] {
        // Both answers to the eighth load are queued together, success first, so they arrive in
        // that order.
        if (++answered == 8) {
            m.loadSucceeded(FullScreenFormat::AppOpen);
            m.loadFailed(FullScreenFormat::AppOpen, ErrorCode::NoFill);
        } else {
            m.loadFailed(FullScreenFormat::AppOpen, ErrorCode::NetworkError);
        }
    };
    const std::vector<double> times = DriveLoads(answer, "LoadAppOpen", 260.0);
    // If the success had reset the count, the eighth gap would be 2 instead of 64. The eight gaps
    // add up to 254 s, so the run of 260 s just covers them.
    EXPECT_EQ(Gaps(times), (std::vector<int>{2, 4, 8, 16, 32, 64, 64, 64}));
}

TEST_F(AdBackoffTest, RetriesHoldWhileTheGameIsFrozen) {
    Started();
    max().loadFailed(FullScreenFormat::Interstitial, ErrorCode::NoFill);
    // This frame delivers the failure and starts the 2 s wait; only then is time stopped.
    harness().frame();
    engine().time().setTimeScale(0.0f);
    const int before = max().countCalls("LoadInterstitial");
    // Frames keep running at scale 0 but game time stands still, so a wait of 2 s is not over even
    // after 10 s.
    harness().runFor(10.0);
    EXPECT_EQ(max().countCalls("LoadInterstitial"), before);
    engine().time().setTimeScale(1.0f);
    // Slightly more than the full delay, since none of it passed during the freeze. A single load
    // follows, with no catching up for the frozen seconds.
    harness().runFor(2.2);
    EXPECT_EQ(max().countCalls("LoadInterstitial"), before + 1);
}

class RewardedFlowTest : public AdControllerTest {
  protected:
    // Initialised with a rewarded ad ready and its short gap over.
    void ReadyToShow() {
        Started();
        max().loadSucceeded(FullScreenFormat::Rewarded);
        // The gap after a load is over by 3 s but not yet by 1 s, which the refusal case further
        // down uses.
        harness().runFor(3.0);
    }
    void Show(const char* placement, int& counter) {
        // The action keeps a reference to the counter, so the counter must outlive every frame
        // that could run it.
        AdsManager::ShowRewardedAd(placement, [&counter] { ++counter; });
    }
};

TEST_F(RewardedFlowTest, TheRewardRunsAfterDismissalOnlyWhenItCameFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> events;  // "reward", "hidden"
        int granted;
        const char* logged;
    };
    const Case cases[] = {
        {"reward then hidden",
         {"displayed", "reward", "hidden"},
         1,
         "-------- Gave Reward --------"},
        {"hidden only", {"displayed", "hidden"}, 0, "-------- Reward Skipped --------"},
        {"late reward", {"displayed", "hidden", "reward"}, 0, "-------- Reward Skipped --------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWithContent();
        ReadyToShow();
        int granted = 0;
        Show("grg_csh_btn", granted);
        EXPECT_EQ(CallsStartingWith("ShowRewarded"),
                  std::vector<std::string>{"ShowRewarded 0000000000000002 grg_csh_btn"});
        // The flag and the analytics entry come from the show request itself, before the network
        // reports the ad as displayed.
        EXPECT_TRUE(AdConstants::IsAdWasShowing);
        EXPECT_EQ(analytics->kinds, std::vector<std::string>{"full 2"});
        const int loadsBefore = max().countCalls("LoadRewarded");
        for (const std::string& event : c.events) {
            if (event == "displayed") {
                max().displayed(FullScreenFormat::Rewarded);
            } else if (event == "reward") {
                max().reward("coins", 1);
            } else {
                max().hidden(FullScreenFormat::Rewarded);
            }
            // In the first case this also shows that a reward alone grants nothing: it has already
            // been delivered when "hidden" is queued, and the count is still 0.
            EXPECT_EQ(granted, 0) << "nothing runs before a frame delivers " << event;
            harness().frame();
        }
        // Spare frames, in case the action runs later than the frame that delivers the dismissal.
        harness().frames(2);
        EXPECT_EQ(granted, c.granted);
        EXPECT_TRUE(Logged(c.logged));
        // Each dismissal asks for exactly one new ad, whether or not a reward was given.
        EXPECT_EQ(max().countCalls("LoadRewarded"), loadsBefore + 1);
        // The return from the ad shows no app-open ad, once.
        const int appOpenShows = max().countCalls("ShowAppOpen");
        harness().background();
        harness().foreground();
        // The first return uses up the flag, so a later return is no longer skipped because of
        // this ad.
        EXPECT_FALSE(AdConstants::IsAdWasShowing);
        EXPECT_EQ(max().countCalls("ShowAppOpen"), appOpenShows);
    }
}

TEST_F(RewardedFlowTest, ASecondRequestReplacesTheAction) {
    ReadyToShow();
    int first = 0;
    int second = 0;
    Show("grg_csh_btn", first);
    Show("nitro_get", second);  // while the first is on screen
    harness().frame();
    max().reward("coins", 1);
    max().hidden(FullScreenFormat::Rewarded);
    harness().frames(2);
    // Only the latest action is kept. The one reward therefore goes to the second request,
    // although the ad on screen was opened by the first.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(RewardedFlowTest, NoAdOrAFailedDisplayGivesTheAlertAndAReload) {
    struct Case {
        const char* name;
        bool ready;
        double wait;
    };
    // Each case leaves one reason to refuse: a loaded ad after only 1 s, or a failed load with the
    // gap long over.
    const Case cases[] = {{"short gap not over", true, 1.0}, {"nothing loaded", false, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWithContent();
        Started();
        if (c.ready) {
            max().loadSucceeded(FullScreenFormat::Rewarded);
        } else {
            max().loadFailed(FullScreenFormat::Rewarded, ErrorCode::NoFill);
        }
        harness().runFor(c.wait);
        EXPECT_FALSE(AdsManager::IsRewardedAvailable());
        int granted = 0;
        // Counted before the request, so the check further down measures only the alert that this
        // request causes.
        const int alerts = TryLaterAlerts(engine());
        Show("grg_csh_btn", granted);
        EXPECT_TRUE(Logged("-------- Rewarded Ad is not ready yet --------"));
        // The controller refuses by itself and never passes the show on to the network.
        EXPECT_EQ(max().countCalls("ShowRewarded"), 0);
        harness().frames(3);
        EXPECT_EQ(TryLaterAlerts(engine()), alerts + 1);
        EXPECT_EQ(granted, 0);
    }
}

TEST_F(RewardedFlowTest, ADisplayFailureAlertsAndReloads) {
    ReadyToShow();
    int granted = 0;
    Show("grg_csh_btn", granted);
    max().displayFailed(FullScreenFormat::Rewarded, ErrorCode::AdDisplayFailed);
    controller->resetRewardedAdisbeingLoaded();
    // Read after the failure is scripted but before a frame delivers it, so the one extra load
    // below belongs to the handling of that failure.
    const int loads = max().countCalls("LoadRewarded");
    harness().frame();
    EXPECT_TRUE(
        Logged("-------- Rewarded ad failed to display with error code: AdDisplayFailed --------"));
    EXPECT_EQ(TryLaterAlerts(engine()), 1);
    EXPECT_EQ(max().countCalls("LoadRewarded"), loads + 1);
    EXPECT_EQ(granted, 0);
}

TEST_F(RewardedFlowTest, AShowRequestWhenNotReadyIsAnsweredByTheNetworkOnALaterFrame) {
    Started();
    max().Show(FullScreenFormat::Interstitial, "0000000000000001", "x");
    EXPECT_FALSE(
        Logged("-------- Interstitial failed to display with error code: FullscreenAdNotReady "
               "--------"));
    harness().frame();
    EXPECT_TRUE(
        Logged("-------- Interstitial failed to display with error code: FullscreenAdNotReady "
               "--------"));
}

class CappingTest : public AdControllerTest {
  protected:
    void SetUp() override {
        // Set before the controller starts. All the waits in these tests are chosen around this 30
        // s window: 10 s lies inside it and 31 s outside.
        ZQRemoteConfig::adDelayTime_sdk = 30;
        Started();
        max().loadSucceeded(FullScreenFormat::Interstitial);
        max().loadSucceeded(FullScreenFormat::Rewarded);
        max().loadSucceeded(FullScreenFormat::AppOpen);
        harness().runFor(3.0);
        // A rewarded ad dismissed at T, then the return that clears the skip flag.
        int granted = 0;
        AdsManager::ShowRewardedAd("grg_csh_btn", [&granted] { ++granted; });
        max().displayed(FullScreenFormat::Rewarded);
        // No reward is scripted, so what follows rests on the dismissal alone.
        max().hidden(FullScreenFormat::Rewarded);
        harness().frame();
        // Wall time, not game time, read in the frame that delivered the dismissal. The offsets in
        // the tests count from here.
        T = engine().time().wallNow();
        Foreground();
        // Forgets the calls made during setup, so the tests can expect exact counts.
        max().clearCalls();
    }
    void Foreground() {
        harness().background();
        harness().foreground();
    }
    void RunUntilWall(seconds offset, std::chrono::system_clock::time_point from) {
        // Stops on the first frame at or past the offset, so the offset is a minimum and the real
        // time can lie up to a frame later.
        harness().runUntil([&] { return engine().time().wallNow() >= from + offset; });
    }
    std::chrono::system_clock::time_point T;
};

TEST_F(CappingTest, ARewardedDismissalCapsInterstitialsNotAppOpenAds) {
    RunUntilWall(seconds(10), T);
    AdsManager::ShowInterstitialAd("Intr_grg_bck", false);
    EXPECT_TRUE(Logged("--------Not Showing Inter Due To Time Capping.--------"));
    EXPECT_EQ(max().countCalls("ShowInterstitial"), 0);
    // At the same 10 s an app-open ad is allowed, which shows that a rewarded dismissal starts the
    // window for interstitials only.
    Foreground();
    EXPECT_EQ(CallsStartingWith("ShowAppOpen"),
              std::vector<std::string>{"ShowAppOpen 0000000000000005 AppOpenOnResume"});
}

TEST_F(CappingTest, AnInterstitialDismissalCapsBothAndSkipsOneResume) {
    // One second past the window from the rewarded ad, so this interstitial may show.
    RunUntilWall(seconds(31), T);
    AdsManager::ShowInterstitialAd("Intr_grg_bck", false);
    EXPECT_EQ(CallsStartingWith("ShowInterstitial"),
              std::vector<std::string>{"ShowInterstitial 0000000000000001 Intr_grg_bck"});
    max().displayed(FullScreenFormat::Interstitial);
    max().hidden(FullScreenFormat::Interstitial);
    harness().frame();
    // The interstitial's dismissal starts a new window, and the remaining offsets count from this
    // moment.
    const auto H = engine().time().wallNow();
    RunUntilWall(seconds(1), H);
    Foreground();
    EXPECT_EQ(max().countCalls("ShowAppOpen"), 0) << "skipped once after the interstitial";
    RunUntilWall(seconds(10), H);
    // The skip was used up by the return at 1 s, so at 10 s only the time window can hold the ad
    // back; the log line confirms that reason.
    Foreground();
    EXPECT_TRUE(Logged("----- Not Showing App Open Ad due to Time Capping. ------"));
    EXPECT_EQ(max().countCalls("ShowAppOpen"), 0);
    // Past 30 s with the skip already spent, so nothing holds the app-open ad back.
    RunUntilWall(seconds(31), H);
    Foreground();
    EXPECT_EQ(CallsStartingWith("ShowAppOpen"),
              std::vector<std::string>{"ShowAppOpen 0000000000000005 AppOpenOnResume"});
}

TEST_F(AdControllerTest, ANegativeRemoteDelayMeansNoCappingAndNoOverflow) {
    // The extremes matter for the arithmetic: the smallest int has no positive counterpart, and
    // the largest, about 68 years in seconds, no longer fits in an int once it is turned into
    // milliseconds.
    for (int delay : {std::numeric_limits<int>::min(), -30, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(delay);
        ResetWithContent();
        ZQRemoteConfig::adDelayTime_sdk = delay;
        Started();
        EXPECT_TRUE(controller->IsInterTimeComplete()) << "never dismissed: no window yet";
        max().loadSucceeded(FullScreenFormat::Interstitial);
        harness().runFor(2.0);
        controller->ShowInterstitial("Intr_grg_bck");
        max().hidden(FullScreenFormat::Interstitial);
        harness().frame();
        // Checked right after the dismissal. Negative delays leave no window, so the answer is
        // true at once; with the largest delay the window has only just begun, so it is false.
        EXPECT_EQ(controller->IsInterTimeComplete(), delay <= 0);
    }
}

}  // namespace
}  // namespace services_test
