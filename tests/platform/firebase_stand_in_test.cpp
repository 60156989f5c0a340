#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/error.h"
#include "platform/firebase/config_value.h"
#include "platform/firebase/firebase_stand_in.h"
#include "support/engine_test.h"

namespace {

using firebase::ConfigValue;

TEST(ConfigValueTest, BooleanTextsReadInAnyCaseAndOthersRaise) {
    for (const char* text : {"true", "TRUE", "1", "yes", "On"}) {
        EXPECT_TRUE(ConfigValue(text).BooleanValue()) << text;
    }
    for (const char* text : {"false", "False", "0", "no", "OFF", ""}) {
        EXPECT_FALSE(ConfigValue(text).BooleanValue()) << text;
    }
    // The match covers the whole text, so a leading space is enough to raise. Numbers are more
    // lenient: " 30 " reads as 30 in the next test.
    for (const char* text : {"maybe", "2", "truee", " true"}) {
        EXPECT_THROW(ConfigValue(text).BooleanValue(), engine::EngineError) << text;
    }
}

TEST(ConfigValueTest, NumbersReadInvariantlyAndOtherTextRaises) {
    const std::vector<std::pair<const char*, double>> numbers{
        {"90.9", 90.9}, {"-5", -5.0}, {"1e12", 1e12}, {" 30 ", 30.0}, {"+2", 2.0}};
    for (const auto& [text, value] : numbers) {
        EXPECT_DOUBLE_EQ(ConfigValue(text).DoubleValue(), value) << text;
    }
    // NaN equals nothing, itself included, so it cannot join the table above and needs its own
    // test.
    EXPECT_TRUE(std::isnan(ConfigValue("nan").DoubleValue()));
    // "1,5" raises because the decimal sign is a point whatever the locale. "12px" raises rather
    // than giving 12, and "1e999" is too large for a double and raises instead of turning into
    // infinity.
    for (const char* text : {"abc", "", "1,5", "12px", "1e999"}) {
        EXPECT_THROW(ConfigValue(text).DoubleValue(), engine::EngineError) << text;
    }
}

class FirebaseStandInTest : public testsupport::EngineTest {
  protected:
    firebase::FirebaseStandIn& fb() { return firebase::FirebaseStandIn::of(engine()); }
};

TEST_F(FirebaseStandInTest, ContinuationsRunOnTheMainThreadAtTheNextFrameNeverInline) {
    firebase::Task<firebase::Unit> fetch = fb().FetchAsync(0);
    std::vector<std::thread::id> ranOn;
    fetch.ContinueWithOnMainThread(engine().dispatcher(), [&ranOn](const auto&) {
        ranOn.push_back(std::this_thread::get_id());
    });
    // Completes the task here and now, while the continuation stays queued. The two checks that
    // follow hold those moments apart.
    fb().finishFetch(firebase::FetchOutcome::Ok);
    EXPECT_TRUE(fetch.IsCompletedSuccessfully());
    EXPECT_TRUE(ranOn.empty()) << "not inside the completion";
    // Registered after completion: still not inline.
    fetch.ContinueWithOnMainThread(engine().dispatcher(), [&ranOn](const auto&) {
        ranOn.push_back(std::this_thread::get_id());
    });
    EXPECT_EQ(ranOn.size(), 0u);
    frame();
    // Both continuations arrive in the same frame, the one registered before the completion and
    // the one registered after it.
    ASSERT_EQ(ranOn.size(), 2u);
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());
}

TEST_F(FirebaseStandInTest, FetchedValuesAppearOnlyAfterActivation) {
    fb().setServerValues({{"Im_all", "false"}});
    fb().FetchAsync(0);
    fb().finishFetch(firebase::FetchOutcome::Ok);
    // The fetch has succeeded, yet the values stay empty: they are held back until the activation
    // finishes.
    EXPECT_TRUE(fb().AllValues().empty());
    firebase::Task<bool> activation = fb().ActivateAsync();
    fb().finishActivation();
    EXPECT_TRUE(activation.Result());
    EXPECT_EQ(fb().GetValue("Im_all").StringValue(), "false");
}

TEST_F(FirebaseStandInTest, EachFetchOutcomeSetsTheInfoBeforeTheTaskEnds) {
    using O = firebase::FetchOutcome;
    using S = firebase::LastFetchStatus;
    using F = firebase::FetchFailureReason;
    struct Case {
        O outcome;
        firebase::TaskStatus task;
        S status;
        F reason;
    };
    // The Pending row is the odd one: its task completes without a fault although the status is
    // not Success, so callers have to look at the status as well as the task. In the rows without
    // a failure, Invalid is filler and is not compared.
    for (const Case& c :
         {Case{O::Ok, firebase::TaskStatus::Completed, S::Success, F::Invalid},
          Case{O::Pending, firebase::TaskStatus::Completed, S::Pending, F::Invalid},
          Case{O::Offline, firebase::TaskStatus::Faulted, S::Failure, F::Error},
          Case{O::Throttled, firebase::TaskStatus::Faulted, S::Failure, F::Throttled}}) {
        // Starts each case afresh, so the info left by the previous outcome cannot pass for this
        // one's result.
        reset({});
        firebase::Task<firebase::Unit> fetch = fb().FetchAsync(0);
        fb().finishFetch(c.outcome);
        EXPECT_EQ(fetch.Status(), c.task);
        EXPECT_EQ(fb().Info().LastFetchStatus, c.status);
        if (c.status == S::Failure) {
            EXPECT_EQ(fb().Info().LastFetchFailureReason, c.reason);
        }
    }
}

TEST_F(FirebaseStandInTest, AutomaticModeAnswersOnTheRealClockAndFailsOffline) {
    fb().setAutomatic({firebase::DependencyStatus::Available, firebase::FetchOutcome::Ok});
    frame();
    const double asked = engine().time().realTime();
    auto check = fb().CheckAndFixDependenciesAsync();
    harness().runUntil([&] { return check.IsCompleted(); });
    // The check answers after 0.1 seconds. Completion is noticed at a frame, so it may be seen up
    // to one 60 Hz frame late, and the tolerance allows for that.
    EXPECT_NEAR(engine().time().realTime() - asked, 0.1, 1.0 / 60 + 1e-6);

    // The automatic mode is still set to Ok, but having no network overrides it. The failure also
    // takes its time: 0.5 seconds, not at once.
    engine().device().reachability = engine::NetworkReachability::None;
    const double fetched = engine().time().realTime();
    auto fetch = fb().FetchAsync(0);
    harness().runUntil([&] { return fetch.IsCompleted(); });
    EXPECT_NEAR(engine().time().realTime() - fetched, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(fetch.IsFaulted());
    EXPECT_EQ(fb().Info().LastFetchFailureReason, firebase::FetchFailureReason::Error);
}

TEST_F(FirebaseStandInTest, RemoteConfigCallsOffTheMainThreadAreRefused) {
    bool refused = false;
    // The call waits for the lambda to end, so the flag can be read afterwards without a lock. The
    // exception is caught inside, on the thread where it was thrown.
    fb().thread().deliverAndJoin([&] {
        try {
            fb().FetchAsync(0);
        } catch (const engine::EngineError&) {
            refused = true;
        }
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(
        log().containsSubstring(engine::LogLevel::Error, "FetchAsync was called from a thread"));
}

TEST_F(FirebaseStandInTest, AThrowingHandlerOnTheServiceThreadIsLoggedNotFatal) {
    // The handler throws on the service thread when the token is delivered. Reaching the log check
    // at all shows that the exception did not end the process.
    fb().SubscribeTokenReceived([](const auto&) { throw engine::EngineError("handler broke"); });
    fb().deliverToken("t");
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Exception, "handler broke"));
}

}  // namespace
