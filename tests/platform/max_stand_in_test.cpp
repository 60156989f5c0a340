#include <thread>

#include <gtest/gtest.h>

#include "platform/ads/max/max_stand_in.h"
#include "support/engine_test.h"

namespace {

using platform::max::AdState;
using platform::max::ErrorCode;
using platform::max::ErrorInfo;
using platform::max::FullScreenFormat;
using platform::max::MaxStandIn;

class MaxStandInTest : public testsupport::EngineTest {
  protected:
    MaxStandIn& Max() { return MaxStandIn::Install(engine()); }
    std::vector<std::string> events;
    // The strings leave out the ad unit and the format, so a "loaded" from an interstitial and one
    // from a rewarded ad look the same. Keep this in mind when a test listens to both.
    void Listen(FullScreenFormat format) {
        auto& e = Max().Events(format);
        e.loaded.subscribe([this](const std::string&, const platform::max::AdInfo&) {
            events.push_back("loaded");
        });
        e.loadFailed.subscribe([this](const std::string&, const ErrorInfo& error) {
            events.push_back("failed " + std::string(platform::max::ErrorCodeName(error.Code)));
        });
        e.displayFailed.subscribe(
            [this](const std::string&, const ErrorInfo& error, const platform::max::AdInfo&) {
                events.push_back("display failed " +
                                 std::string(platform::max::ErrorCodeName(error.Code)));
            });
        e.displayed.subscribe([this](const std::string&, const platform::max::AdInfo&) {
            events.push_back("displayed");
        });
        e.hidden.subscribe([this](const std::string&, const platform::max::AdInfo&) {
            events.push_back("hidden");
        });
        e.receivedReward.subscribe([this](const std::string&, const platform::max::Reward& r,
                                          const platform::max::AdInfo&) {
            events.push_back("reward " + r.Label + " " + std::to_string(r.Amount));
        });
    }
};

TEST_F(MaxStandInTest, ScriptedAnswersComeOnALaterFrameAndShowsAreRefusedAsTheNetworkWould) {
    Listen(FullScreenFormat::Interstitial);
    Listen(FullScreenFormat::Rewarded);
    Max().Load(FullScreenFormat::Interstitial, "i");
    // This early answer is dropped, not held back: after initialisation the list gets one
    // "loaded", from the second loadSucceeded.
    Max().loadSucceeded(FullScreenFormat::Interstitial);
    frame();
    EXPECT_TRUE(events.empty()) << "no answer before initialisation";
    Max().InitializeSdk();
    Max().completeInit();
    Max().loadSucceeded(FullScreenFormat::Interstitial);
    EXPECT_TRUE(events.empty()) << "never inside the call";
    frame();
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    // Of these three shows the middle one is accepted, and it adds no event because "displayed"
    // has to be scripted. The list therefore gains just the two refusals, in call order.
    Max().Show(FullScreenFormat::Rewarded, "r", "p");  // nothing loaded
    Max().Show(FullScreenFormat::Interstitial, "i", "p");
    Max().Show(FullScreenFormat::Interstitial, "i", "p");  // already showing
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "display failed FullscreenAdNotReady",
                                                "display failed FullscreenAdAlreadyShowing"}));
    // The refused second show does not disturb the ad that is already on screen.
    EXPECT_EQ(Max().state(FullScreenFormat::Interstitial), AdState::Showing);
    EXPECT_EQ(Max().lastPlacement(FullScreenFormat::Interstitial), "p");
}

TEST_F(MaxStandInTest, CallsFromAnotherThreadAreRefusedInEveryBuild) {
    MaxStandIn& max = Max();
    bool threw = false;
    std::thread([&] {
        // The exception has to be caught in here, because one that leaves a thread's function ends
        // the whole process. The join makes the write to threw visible to the check below, so a
        // plain bool is enough.
        try {
            max.Load(FullScreenFormat::Interstitial, "i");
        } catch (const engine::EngineError&) {
            threw = true;
        }
    }).join();
    EXPECT_TRUE(threw);
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Error, "off the main thread"));
    // A refused call leaves no entry in the call list either.
    EXPECT_TRUE(max.calls().empty());
}

TEST_F(MaxStandInTest, AutomaticModeAnswersOnTheRealClock) {
    Listen(FullScreenFormat::Rewarded);
    MaxStandIn& max = Max();
    max.setAutomatic(true);
    std::vector<std::string> printed;
    max.onFullScreen = [&](std::string_view format, bool shown, const std::string& placement) {
        printed.push_back(std::string(format) + (shown ? " shown " + placement : " closed"));
    };
    // The count of 1 is used up by the first load, which fails with NoFill; the second load then
    // succeeds without further scripting.
    max.setFail(FullScreenFormat::Rewarded, ErrorCode::NoFill, 1);
    max.InitializeSdk();
    // The two runs bracket the initialisation delay: not ready after 0.45 s, ready by 0.55 s.
    harness().runFor(0.45);
    EXPECT_FALSE(max.IsInitialized());
    harness().runFor(0.1);
    EXPECT_TRUE(max.IsInitialized());
    max.Load(FullScreenFormat::Rewarded, "r");
    harness().runFor(0.6);
    max.Load(FullScreenFormat::Rewarded, "r");
    harness().runFor(0.6);
    EXPECT_EQ(events, (std::vector<std::string>{"failed NoFill", "loaded"}));
    max.Show(FullScreenFormat::Rewarded, "r", "grg_csh_btn");
    // The ad closes by itself between 2.9 s and 3.1 s after the show, so the first check still
    // sees it open.
    harness().runFor(2.9);
    EXPECT_EQ(printed, std::vector<std::string>{"rewarded shown grg_csh_btn"});
    harness().runFor(0.2);
    EXPECT_EQ(printed, (std::vector<std::string>{"rewarded shown grg_csh_btn", "rewarded closed"}));
    // The list still starts with the two load results, so only its last three entries are
    // compared. The reward comes before "hidden".
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"displayed", "reward coins 1", "hidden"}));
    // Without a network the load fails on its own, although no failure is scripted any more.
    engine().device().reachability = engine::NetworkReachability::None;
    max.Load(FullScreenFormat::Rewarded, "r");
    harness().runFor(0.6);
    EXPECT_EQ(events.back(), "failed NoNetwork");
}

}  // namespace
