/*
 * Drives DelayedCalls with a hand-moved clock and checks when, in what order and how often
 * scheduled calls run. The fixture hands the scheduler a fake context that reads game time and
 * frame number from the clock, finds methods by name in a per-target table and collects errors and
 * exceptions. Tests register methods, schedule them with invoke or invokeRepeating, step with
 * frame() and compare the ran log, which holds target.method entries in the order they ran. The
 * clock has to move before each pass, because a call never runs in the frame that scheduled it.
 */
#include "engine/core/delayed_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// A fake engine: targets are plain records standing in for components (the delayed calls only
// compare their addresses and hand them back), methods are looked up in a per-target table.
struct FakeTarget {
    std::string name;
    std::map<std::string, std::function<void()>> methods = {};
};

// The result serves only as an identity to pass back through asTarget. No Component lives at that
// address, so nothing may read a member through it.
Component& asComponent(FakeTarget& t) {
    return reinterpret_cast<Component&>(t);
}
FakeTarget& asTarget(Component& c) {
    return reinterpret_cast<FakeTarget&>(c);
}

// Kept outside the context, which DelayedCalls owns, so a test can still move time and read what
// was reported after handing the context over.
struct FakeClock {
    double game = 0.0;
    std::int64_t frame = 0;
    std::vector<std::string> errors;
    std::vector<std::string> exceptions;
};

class FakeContext : public DelayedCalls::Context {
  public:
    explicit FakeContext(FakeClock& clock) : clock_(clock) {}
    double gameTime() const override { return clock_.game; }
    std::int64_t frameCount() const override { return clock_.frame; }
    // The name is looked up when the call runs, not when it is scheduled. An unknown name is
    // logged here and answered with false.
    bool call(Component& target, std::string_view method) override {
        auto& methods = asTarget(target).methods;
        const auto it = methods.find(std::string(method));
        if (it == methods.end()) {
            clock_.errors.push_back("unknown " + std::string(method));
            return false;
        }
        // An exception from the body is not caught here; it travels on into DelayedCalls, which is
        // expected to hand it to reportException.
        it->second();
        return true;
    }
    void logError(std::string_view text) override { clock_.errors.emplace_back(text); }
    void reportException(std::string_view callback, const Component*, std::exception_ptr) override {
        clock_.exceptions.emplace_back(callback);
    }

  private:
    FakeClock& clock_;
};

class DelayedCallsTest : public ::testing::Test {
  protected:
    // Declared before calls because the context holds a reference to it: members are destroyed in
    // reverse order, so the clock outlives the scheduler.
    FakeClock clock;
    DelayedCalls calls{std::make_unique<FakeContext>(clock)};
    FakeTarget menu{"MenuController"};
    FakeTarget ads{"AdController"};
    std::vector<std::string> ran;

    // Wraps the body so that the run is logged before the body starts; a body that throws
    // therefore still leaves its entry in ran. The target is captured by reference and has to
    // outlive its table.
    void method(FakeTarget& target, const std::string& name, std::function<void()> body = {}) {
        target.methods[name] = [this, &target, name, body] {
            ran.push_back(target.name + "." + name);
            if (body) {
                body();
            }
        };
    }
    // One frame: clocks, then the delayed-call pass.
    void frame(double gameDt = 1.0 / 60.0) {
        // The frame number moves even when gameDt is 0, which is what lets zero-delay calls run
        // while game time stands still.
        ++clock.frame;
        clock.game += gameDt;
        calls.runDue();
    }
};

TEST_F(DelayedCallsTest, ZeroAndNegativeDelaysRunInTheNextFramesPassNotTheCurrentOne) {
    method(menu, "init");
    method(menu, "ShowPanel");
    calls.invoke(asComponent(menu), "init", 0.0f);
    // A negative delay counts as zero: it neither runs at once nor jumps ahead of init, which was
    // scheduled first.
    calls.invoke(asComponent(menu), "ShowPanel", -3.0f);
    calls.runDue();  // the scheduling frame's own pass
    EXPECT_TRUE(ran.empty());
    frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"MenuController.init", "MenuController.ShowPanel"}));
    EXPECT_EQ(calls.pendingCount(), 0u);
}

TEST_F(DelayedCallsTest, AZeroDelayCallThatReschedulesItselfRunsOncePerFrame) {
    // The new call is made inside a pass and carries that pass's frame number, so it waits for the
    // next frame. Without that rule a single pass would keep running it without end.
    method(menu, "Internet", [&] { calls.invoke(asComponent(menu), "Internet", 0.0f); });
    calls.invoke(asComponent(menu), "Internet", 0.0f);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(ran.size(), 5u);
    // Also at time scale 0: a zero delay needs no game time.
    frame(0.0);
    EXPECT_EQ(ran.size(), 6u);
}

TEST_F(DelayedCallsTest, ADelayRunsInTheFirstPassWhereGameTimeAdvancedByIt) {
    struct Case {
        float delay;
        double frameTime;
        int expectedFrame;  // 0 = not within 300 frames
    };
    // 90 frames of 1/60 s make 1.5 s, and 4 of 0.25 s make 1 s. The 0.3 s delay is not reached at
    // 0.25, so it runs at 0.5, in frame 2. With a frame time of 0 the 1 s call never falls due and
    // ranAt stays 0.
    const std::vector<Case> cases = {
        {1.5f, 1.0 / 60.0, 90}, {1.0f, 0.25, 4}, {0.3f, 0.25, 2}, {1.0f, 0.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " s at frame time " << c.frameTime);
        FakeClock local;
        DelayedCalls scheduler{std::make_unique<FakeContext>(local)};
        int ranAt = 0;
        FakeTarget target{"t"};
        int frameNow = 0;
        // Captures frameNow by reference, so it stores the loop's current frame; a nonzero ranAt
        // then ends the loop.
        target.methods["Go"] = [&] { ranAt = frameNow; };
        scheduler.invoke(asComponent(target), "Go", c.delay);
        for (frameNow = 1; frameNow <= 300 && ranAt == 0; ++frameNow) {
            ++local.frame;
            local.game += c.frameTime;
            scheduler.runDue();
        }
        EXPECT_EQ(ranAt, c.expectedFrame);
    }
}

TEST_F(DelayedCallsTest, CallsDueInOnePassRunByDueTimeThenSchedulingOrder) {
    for (const char* name : {"late", "earlyFirst", "earlySecond", "zero"}) {
        method(menu, name);
    }
    method(ads, "retry");
    calls.invoke(asComponent(menu), "late", 0.5f);
    calls.invoke(asComponent(menu), "earlyFirst", 0.2f);
    calls.invoke(asComponent(ads), "retry", 0.2f);
    calls.invoke(asComponent(menu), "earlySecond", 0.2f);
    clock.game += 0.1;  // "zero" is due at 0.1, before the 0.2 s calls scheduled earlier
    calls.invoke(asComponent(menu), "zero", 0.0f);
    // Game time goes from 0.1 to 1.1, so all five calls are due in this one pass. The three at 0.2
    // tie and keep their scheduling order, even across two targets.
    frame(1.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"MenuController.zero", "MenuController.earlyFirst",
                                             "AdController.retry", "MenuController.earlySecond",
                                             "MenuController.late"}));
}

TEST_F(DelayedCallsTest, SameNameCallsCoexistAndCancelByNameRemovesThemAll) {
    method(ads, "LoadInterstitial");
    method(ads, "LoadRewarded");
    calls.invoke(asComponent(ads), "LoadInterstitial", 1.0f);
    calls.invoke(asComponent(ads), "LoadInterstitial", 2.0f);
    calls.invoke(asComponent(ads), "LoadRewarded", 1.0f);
    // Same method name on another target: cancelling by name for ads must leave this one alone.
    calls.invoke(asComponent(menu), "LoadInterstitial", 1.0f);
    // Registering after the invoke is fine, since the table is only searched when the call runs.
    method(menu, "LoadInterstitial");
    EXPECT_TRUE(calls.isInvoking(asComponent(ads), "LoadInterstitial"));

    calls.cancel(asComponent(ads), "LoadInterstitial");
    EXPECT_FALSE(calls.isInvoking(asComponent(ads), "LoadInterstitial"));
    EXPECT_TRUE(calls.isInvoking(asComponent(ads), "LoadRewarded"));
    // Three seconds pass both the 1 s and the 2 s due time, so either cancelled call would show up
    // in ran if it had survived.
    frame(3.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"AdController.LoadRewarded",
                                             "MenuController.LoadInterstitial"}));
    EXPECT_FALSE(calls.isInvoking(asComponent(ads)));
}

TEST_F(DelayedCallsTest, CancelAllOfADestroyedTargetMeansItsCallsNeverRun) {
    method(menu, "init");
    method(ads, "retry");
    calls.invoke(asComponent(menu), "init", 0.0f);
    calls.invoke(asComponent(ads), "retry", 0.0f);
    calls.invokeRepeating(asComponent(menu), "init", 0.0f, 0.1f);
    // Has to remove both the one-shot and the repeating call of menu while leaving the ads call in
    // place.
    calls.cancelAll(asComponent(menu));
    frame(1.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"AdController.retry"}));
}

TEST_F(DelayedCallsTest, ACallCancelledByAnEarlierCallOfThePassDoesNotRun) {
    // Both calls are due in the same pass, so the cancel must also reach calls that the running
    // pass has yet to get to.
    method(menu, "first", [&] { calls.cancel(asComponent(menu), "second"); });
    method(menu, "second");
    calls.invoke(asComponent(menu), "first", 0.0f);
    calls.invoke(asComponent(menu), "second", 0.0f);
    frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"MenuController.first"}));
}

TEST_F(DelayedCallsTest, AThrowingOrUnknownCallIsDroppedAndTheRestOfThePassRuns) {
    method(ads, "Boom", [] { throw std::runtime_error("sdk"); });
    method(ads, "After");
    calls.invoke(asComponent(ads), "Boom", 0.0f);
    // A repeating call that throws is not scheduled again, and neither is one whose method is
    // unknown; the final pendingCount of 0 covers both.
    calls.invokeRepeating(asComponent(ads), "Boom", 0.0f, 0.5f);
    calls.invokeRepeating(asComponent(ads), "Missing", 0.0f, 0.5f);
    calls.invoke(asComponent(ads), "After", 0.0f);
    frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"AdController.Boom", "AdController.Boom",
                                             "AdController.After"}));
    EXPECT_EQ(clock.exceptions, (std::vector<std::string>{"Boom", "Boom"}));
    EXPECT_EQ(clock.errors, (std::vector<std::string>{"unknown Missing"}));
    EXPECT_EQ(calls.pendingCount(), 0u);
}

TEST_F(DelayedCallsTest, RepeatingCallsKeepTheirRateHoldAtTimeScaleZeroAndCanBeCancelled) {
    method(menu, "Tick");
    calls.invokeRepeating(asComponent(menu), "Tick", 0.5f, 1.0f);
    for (int i = 0; i < 10; ++i) {
        frame(0.25);  // 2.5 s: due at 0.5, 1.5, 2.5
    }
    EXPECT_EQ(ran.size(), 3u);
    for (int i = 0; i < 10; ++i) {
        frame(0.0);
    }
    EXPECT_EQ(ran.size(), 3u);
    // A long frame runs a repeating call once, not once per missed period.
    frame(5.0);
    // The clock jumped from 2.5 to 7.5, past the due times 3.5, 4.5, 5.5, 6.5 and 7.5, yet the
    // count grows by one.
    EXPECT_EQ(ran.size(), 4u);
    calls.cancel(asComponent(menu), "Tick");
    frame(5.0);
    EXPECT_EQ(ran.size(), 4u);

    // A repeat period of zero is refused: nothing is scheduled and one error is logged.
    calls.invokeRepeating(asComponent(menu), "Tick", 0.0f, 0.0f);
    EXPECT_EQ(calls.pendingCount(), 0u);
    EXPECT_EQ(clock.errors.size(), 1u);
}

}  // namespace
}  // namespace engine
