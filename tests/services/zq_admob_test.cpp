#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ads/admob/admob_stand_in.h"
#include "services/ads/ad_constants.h"
#include "services/ads/zq_admob.h"
#include "services/analytics/zq_remote_config.h"
#include "support/worker_thread.h"
#include "tests/services/ad_controller_fixture.h"

namespace services_test {
namespace {

using platform::admob::AdError;
using platform::admob::AdmobStandIn;
using platform::admob::LoadAdError;

class ZqAdmobTest : public AdControllerTest {
  protected:
    // The type parameter lets a test put a subclass in the wrapper's place with the same ids,
    // which are set before anything is loaded.
    template <class T = ZqAdmob>
    T& AddWrapper() {
        auto& wrapper = engine().createObject("ZqAdmob").AddComponent<T>();
        wrapper.bannerId = "standin-admob-banner";
        wrapper.appOpenID = "standin-admob-appopen";
        return wrapper;
    }
    AdmobStandIn& admob() { return AdmobStandIn::Install(engine()); }
    bool OffMainThreadReported() {
        return log().containsSubstring(engine::LogLevel::Error, "off the main thread");
    }
};

TEST_F(ZqAdmobTest, TheQueueRunsOneActionPerStepInOrderAndSurvivesAThrow) {
    ZqAdmob& wrapper = AddWrapper();
    harness().frame();
    // With game time stopped, the actions can run only if the queue measures its steps in real
    // time.
    engine().time().setTimeScale(0.0f);
    harness().frame();
    std::vector<int> order;
    std::vector<double> at;
    std::vector<bool> onMain;
    const double enqueued = engine().time().realTime();
    testsupport::WorkerThread worker;
    // No frame runs until the worker is idle, so all ten actions are queued before the first step,
    // and the vectors are then filled during the frames on the main thread.
    worker.deliver([&] {
        for (int i = 1; i <= 10; ++i) {
            wrapper.EnqueueOnMainThread([&, i] {
                // The throwing action uses up its own step: 3 is missing from the order, 4 still
                // runs, and the exception ends up in the log.
                if (i == 3) {
                    throw std::runtime_error("third");
                }
                order.push_back(i);
                at.push_back(engine().time().realTime());
                onMain.push_back(engine().onMainThread());
            });
        }
    });
    worker.waitIdle();
    harness().runFor(0.6);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(std::all_of(onMain.begin(), onMain.end(), [](bool b) { return b; }));
    for (std::size_t i = 1; i < at.size(); ++i) {
        // A lower bound only, because the gap between 2 and 4 spans two steps.
        EXPECT_GE(at[i] - at[i - 1], 0.05 - 1e-6) << i;
    }
    ASSERT_EQ(at.size(), 9u);
    // Ten actions have nine gaps of 0.05 s, which gives at least 0.45 s. If the first also waits a
    // full step the total is 0.5 s, plus one frame.
    EXPECT_GE(at.back() - enqueued, 0.45 - 1e-6);
    EXPECT_LE(at.back() - enqueued, 0.5 + 1.0 / 60 + 1e-6);
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Exception, "third"));
}

TEST_F(ZqAdmobTest, BannerHeightInDpRoundsHalfToEven) {
    struct Case {
        float density;
        int desired;
        int expected;
    };
    // The densities are exact in binary, so the halves are true halves: 2.625 * 100 = 262.5 goes
    // to 262 and 2.5 goes to 2, where rounding half up would give 263 and 3. 1.5 goes to 2 either
    // way.
    const Case cases[] = {{2.625f, 100, 262}, {2.75f, 100, 275}, {3.0f, 100, 300},
                          {1.5f, 1, 2},       {2.5f, 1, 2},      {0.5f, 5, 2}};
    ZqAdmob& wrapper = AddWrapper();
    for (const Case& c : cases) {
        engine().screen().density = c.density;
        EXPECT_EQ(wrapper.GetBannerHeightDp(c.desired), c.expected)
            << c.density << " " << c.desired;
    }
}

// With the mediation banner created, the second network's banner fails twice and then loads.
TEST_F(ZqAdmobTest, AFailedBannerFallsBackToTheMediationBannerAndRetriesEveryFiveSeconds) {
    ZQRemoteConfig::use_admob_banner = true;
    Started();
    ZqAdmob& wrapper = AddWrapper();
    wrapper.Init();
    admob().completeInit();  // t = 0
    const double t0 = engine().time().realTime();
    harness().runFor(0.1);
    ASSERT_EQ(admob().views().size(), 1u) << "created within 0.1 s";
    // From here the log holds just the fallback: the mediation banner is given its placement and
    // then shown.
    max().clearCalls();
    harness().runFor(0.9);
    admob().bannerFailed(1, LoadAdError::FromName("NoFill"));
    harness().frame();
    EXPECT_TRUE(Logged("AdMob Ad Load Failed"));
    EXPECT_EQ(max().calls(), (std::vector<std::string>{"SetBannerPlacement 0000000000000003 Banner",
                                                       "ShowBanner 0000000000000003"}));
    EXPECT_TRUE(
        Logged("[GMA][BANNER] Failed code=3 domain=com.google.android.gms.ads msg=No fill. "
               "adapter= ri="));
    harness().runUntil([&] { return admob().views().size() == 2; });
    // The failure came at about t = 1; five seconds of waiting plus up to a tenth for the queue
    // and the new view give roughly 6.05.
    EXPECT_NEAR(engine().time().realTime() - t0, 6.05, 0.05);
    EXPECT_TRUE(admob().views()[0]->destroyed());
    harness().runFor(0.9);
    admob().bannerFailed(2, LoadAdError::FromName("NetworkError"));
    harness().runUntil([&] { return admob().views().size() == 3; });
    // Same sum again: 6.05 + 0.9 brings the second failure to about 6.95, and the third view
    // follows a little over five seconds later.
    EXPECT_NEAR(engine().time().realTime() - t0, 12.05, 0.1);
    admob().bannerFailed(1, LoadAdError::FromName("NoFill"));  // destroyed: no event
    admob().bannerLoaded(3);
    harness().frame();
    // Counted since clearCalls, so the mediation banner stayed up through both failures and was
    // hidden once, when the other banner loaded.
    EXPECT_EQ(max().countCalls("HideBanner"), 1);
    EXPECT_TRUE(Logged("AdMob Ad Loaded"));
    EXPECT_TRUE(admob().views()[2]->visible());
    EXPECT_FALSE(OffMainThreadReported());
}

// The same answers handled on the network's thread, as a callback without the hand-off would.
class UnhandedAdmob : public ZqAdmob {
  protected:
    void OnNetworkAnswer(std::function<void()> body) override { body(); }
};

TEST_F(ZqAdmobTest, WithoutTheHandOffTheMainThreadChecksFire) {
    ZQRemoteConfig::use_admob_banner = true;
    Started();
    UnhandedAdmob& wrapper = AddWrapper<UnhandedAdmob>();
    wrapper.LoadBanner();
    harness().runFor(0.1);
    ASSERT_EQ(admob().views().size(), 1u);
    admob().bannerFailed(1, LoadAdError::FromName("NoFill"));
    // The handler reaches engine state from the network's thread. The check reports it, and the
    // resulting exception is caught and logged in the callback and does not end the test run.
    EXPECT_TRUE(OffMainThreadReported());
    EXPECT_TRUE(
        log().containsSubstring(engine::LogLevel::Error, "Exception in an ad network callback"));
}

TEST_F(ZqAdmobTest, AppOpenFailuresToOpenRetryOnDoublingDelaysUntilOneOpens) {
    ZqAdmob& wrapper = AddWrapper();
    int shows = 0;
    // Takes one ad from pending load to show request. The count of show calls is a running total,
    // so the wait is for one more than already seen. A failed ASSERT leaves just this lambda, not
    // the whole test.
    const auto loadAndShow = [&] {
        harness().runUntil([&] { return admob().appOpenPending(); });
        admob().appOpenLoaded();
        harness().frame();
        ASSERT_TRUE(wrapper.IsAppOpenAvailable());
        wrapper.ShowAppOpenAd();
        harness().runUntil([&] { return admob().countCalls("AppOpenAd.Show") > shows; });
        ++shows;
    };
    wrapper.LoadAppOpenAd();
    std::vector<int> delays;
    for (int attempt = 0; attempt < 4; ++attempt) {
        loadAndShow();
        // Set by hand to prove that a failed opening clears the flag.
        AdConstants::IsAdWasShowing = true;
        admob().appOpenFailedToOpen(AdError{1, "failed"});
        harness().frame();
        EXPECT_FALSE(AdConstants::IsAdWasShowing);
        const double failedAt = engine().time().realTime();
        harness().runUntil([&] { return admob().appOpenPending(); });
        // The measured time includes a few frames and queue steps on top of the delay, so it is
        // rounded to whole seconds.
        delays.push_back(static_cast<int>(std::lround(engine().time().realTime() - failedAt)));
    }
    EXPECT_EQ(delays, (std::vector<int>{2, 4, 8, 16}));
    EXPECT_TRUE(Logged("  Retrying app open in 16s..."));
    // The loop ended by waiting for the load after the 16 s delay, so one is already pending here.
    admob().appOpenLoaded();
    harness().frame();
    wrapper.ShowAppOpenAd();
    harness().runFor(0.1);
    admob().appOpenOpened();
    harness().frame();
    // An ad that opens resets the count, so a later failure starts again at 2 s.
    EXPECT_EQ(wrapper.appOpenRetryCount, 0);
    EXPECT_TRUE(Logged("App open ad full screen content closed."));
}

TEST_F(ZqAdmobTest, AppOpenRetryDelaysStayPositiveForLongRuns) {
    ZqAdmob& wrapper = AddWrapper();
    // The failure below raises the count to 41, and 2 to the power of 41 is 2199023255552, far
    // beyond a 32-bit integer.
    wrapper.appOpenRetryCount = 40;
    wrapper.LoadAppOpenAd();
    harness().runUntil([&] { return admob().appOpenPending(); });
    admob().appOpenLoaded();
    harness().frame();
    wrapper.ShowAppOpenAd();
    harness().runFor(0.1);
    admob().appOpenFailedToOpen(AdError{1, "failed"});
    harness().frame();
    EXPECT_TRUE(Logged("  Retrying app open in 2199023255552s..."));
    // A delay that had wrapped around to zero or below would request a new load within these
    // seconds.
    harness().runFor(5.0);
    EXPECT_FALSE(admob().appOpenPending()) << "no overflowed, negative or zero wait";
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {}  // namespace
}  // namespace services_test
