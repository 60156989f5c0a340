#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/firebase/firebase_stand_in.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "services_fixture.h"

namespace {

using firebase::DependencyStatus;
using firebase::FetchOutcome;
using services_test::ServicesTest;
using R = ZQRemoteConfig;

// The first scene's service object, with the two ad networks it starts.
class ServiceStartupTest : public ServicesTest {
  protected:
    // Both ad doubles exist and the controller is assigned before the frame that runs Start.
    // Looping tests call this by hand after Reset, so it replaces all three pointers, which would
    // otherwise refer to the destroyed engine. It leaves configEvents alone, so those loops set it
    // to zero themselves where they check it.
    void SetUp() override {
        admob = &AddAdmob();
        controller = &AddController();
        manager = &engine().createObject("Services").AddComponent<ZQAnalysisManager>();
        manager->adController = engine::handleOf<AdController>(*controller);
        manager->OnRemoteConfigInitialized.addListener([this](const auto&) { ++configEvents; });
        harness().frame();  // Start: consent, then the dependency check
    }

    firebase::FirebaseStandIn& fb() { return firebase::FirebaseStandIn::of(engine()); }

    // The dependency answer, the fetch outcome and the activation, a frame after each.
    void RunChain(FetchOutcome outcome,
                  DependencyStatus dependencies = DependencyStatus::Available) {
        // The order follows the manager's own requests: the fetch is made after the dependency
        // answer, and the activation after a successful fetch. With the other outcomes no
        // activation is requested, so the last step has nothing to complete.
        fb().answerDependencies(dependencies);
        harness().frame();
        fb().finishFetch(outcome);
        harness().frame();
        fb().finishActivation();
        harness().frame();
    }

    int CallCount(const std::string& call) const {
        const auto all = const_cast<ServiceStartupTest*>(this)->fb().calls();
        return static_cast<int>(std::count(all.begin(), all.end(), call));
    }

    // Infos in the record, in order, that are among `wanted`.
    std::vector<std::string> InfosAmong(const std::vector<std::string>& wanted) {
        // Order and repeats are kept, so a message logged twice makes the comparison fail, while
        // unrelated infos are ignored.
        std::vector<std::string> seen;
        for (const auto& record : log().records(engine::LogLevel::Info)) {
            if (std::find(wanted.begin(), wanted.end(), record.text) != wanted.end()) {
                seen.push_back(record.text);
            }
        }
        return seen;
    }

    // The engine owns these components, so the pointers are stale between a Reset and the next
    // SetUp.
    services_test::RecordingAdmob* admob = nullptr;
    services_test::RecordingAdController* controller = nullptr;
    ZQAnalysisManager* manager = nullptr;
    int configEvents = 0;
};

TEST_F(ServiceStartupTest, ASuccessfulFetchReplacesTheValuesAndStartsAdMobOneRealSecondFirst) {
    // This id is in the deviceIds list sent below, which is why the log filter is expected to stay
    // fully open.
    engine().device().uniqueIdentifier = "dev-2";
    fb().setServerValues({{"use_admob_banner", "false"},
                          {"Rate_us_popup", "90.9"},
                          {"adDelayTime_sdk", "30"},
                          {"deviceIds", "[\"dev-1\",\"dev-2\"]"}});
    fb().answerDependencies(DependencyStatus::Available);
    harness().frame();
    fb().finishFetch(FetchOutcome::Ok);
    harness().frame();
    engine().time().setTimeScale(0.0f);  // the ads' second is real time
    fb().finishActivation();
    harness().frame();
    // Leaves room for the one second between the two networks, with half a second to spare.
    harness().runFor(1.5);

    const auto calls = fb().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(),
              "SetConsent AdUserData=Granted AnalyticsStorage=Granted AdPersonalization=Granted "
              "AdStorage=Granted");
    EXPECT_TRUE(fb().IsCrashlyticsCollectionEnabled());
    EXPECT_TRUE(manager->sendAnalytics);
    EXPECT_EQ(CallCount("FetchAsync 0"), 1);
    EXPECT_EQ(CallCount("ActivateAsync"), 1);

    EXPECT_FALSE(R::use_admob_banner);
    // The number is read as a double and cut, not rounded: 90.9 becomes 90.
    EXPECT_EQ(R::Rate_us_popup, 90);
    EXPECT_EQ(R::adDelayTime_sdk, 30);
    EXPECT_EQ(R::deviceIds, (std::vector<std::string>{"dev-1", "dev-2"}));
    // The server sent nothing for this key or the next, so both keep their defaults.
    EXPECT_EQ(R::Intr_timer_ad, 60);
    EXPECT_TRUE(R::Use_AppOpen_Ad);
    EXPECT_EQ(log().filter(), engine::LogFilter::EveryMessage);
    EXPECT_EQ(configEvents, 1);

    ASSERT_EQ(admob->initTimes.size(), 1u);
    ASSERT_EQ(controller->startTimes.size(), 1u);
    // AdMob goes first and the ad controller follows a second later. The tolerance is one frame,
    // since the wait can end only on a frame boundary.
    EXPECT_NEAR(controller->startTimes[0] - admob->initTimes[0], 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(ServiceStartupTest, AnUnlistedDeviceGetsWarningsOnly) {
    engine().device().uniqueIdentifier = "someone-else";
    fb().setServerValues({{"deviceIds", "[\"dev-1\"]"}, {"Im_all", "false"}});
    RunChain(FetchOutcome::Ok);
    EXPECT_EQ(log().filter(), engine::LogFilter::WarningsAndWorse);
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "Id not Found Disable All logs."));
    // Later keys are read under the new filter: recorded, not shown.
    bool hidden = false;
    // The record also keeps messages that the filter held back and marks them with passedFilter,
    // which lets the test tell a hidden message from one that was never logged.
    for (const auto& r : log().records(engine::LogLevel::Info)) {
        if (r.text == "Remote Config key 'Im_all' found its value'False'.") {
            hidden = !r.passedFilter;
        }
    }
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(R::Im_all);
}

struct FailureCase {
    const char* name;
    FetchOutcome outcome;
    // The expected messages among the four that the test looks for, in order. The throttled case
    // lacks the unknown-reason line that the offline one has.
    std::vector<std::string> logs;
    // How often OnRemoteConfigInitialized fires. A pending fetch gives 0, yet the ads must still
    // start.
    int events;
};

TEST_F(ServiceStartupTest, EveryFetchOutcomeKeepsTheDefaultsAndStartsTheAdsOnce) {
    const std::vector<FailureCase> cases{
        {"offline",
         FetchOutcome::Offline,
         {"Fetch encountered an error.", "<color=red><b>Firebase Local Json Activated</b></color>",
          "Fetch failed for unknown reason"},
         1},
        {"throttled",
         FetchOutcome::Throttled,
         {"Fetch encountered an error.", "<color=red><b>Firebase Local Json Activated</b></color>"},
         1},
        {"pending", FetchOutcome::Pending, {"Latest Fetch call still pending."}, 0},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so even the first case undoes that round
        // before building its own. The call log and the event counter belong to the fixture and
        // survive Reset, so they are cleared by hand.
        TearDown();
        Reset({});
        calls.clear();
        configEvents = 0;
        SetUp();
        // A value unlike the default of 60, so applying server values after a failed fetch would
        // be noticed.
        fb().setServerValues({{"Rate_us_popup", "5"}});
        RunChain(c.outcome);
        harness().runFor(2.0);
        EXPECT_EQ(
            InfosAmong({"Fetch encountered an error.",
                        "<color=red><b>Firebase Local Json Activated</b></color>",
                        "Fetch failed for unknown reason", "Latest Fetch call still pending."}),
            c.logs);
        EXPECT_EQ(R::Rate_us_popup, 60);
        EXPECT_TRUE(R::use_admob_banner);
        EXPECT_FALSE(R::use_admob_appOpen);
        EXPECT_EQ(R::Intr_timer_ad, 60);
        EXPECT_EQ(configEvents, c.events);
        EXPECT_EQ(CallCount("ActivateAsync"), 0);
        ASSERT_EQ(admob->initTimes.size(), 1u);
        ASSERT_EQ(controller->startTimes.size(), 1u);
        EXPECT_NEAR(controller->startTimes[0] - admob->initTimes[0], 1.0, 1.0 / 60 + 1e-6);
    }
}

TEST_F(ServiceStartupTest, AThrottledFetchSaysUntilWhen) {
    RunChain(FetchOutcome::Throttled);
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Info, "Fetch throttled until 20"));
}

TEST_F(ServiceStartupTest, AFetchThatCannotStartIsTreatedAsAFailedOne) {
    // The fetch call itself throws, so there is no outcome to deliver. The manager has to take the
    // failure path on its own: one config event, default values and both networks started.
    fb().raiseOnFetch = true;
    fb().answerDependencies(DependencyStatus::Available);
    harness().frame();
    harness().runFor(2.0);
    EXPECT_EQ(configEvents, 1);
    EXPECT_EQ(admob->initTimes.size(), 1u);
    EXPECT_EQ(controller->startTimes.size(), 1u);
    EXPECT_EQ(R::Rate_us_popup, 60);
}

TEST_F(ServiceStartupTest, UnavailableOrFailedDependenciesStillFetchButSendNothing) {
    // In both cases the fetch goes ahead and crash collection stays on, but sendAnalytics remains
    // false, and that is what keeps the event sent at the end from being logged.
    for (bool fault : {false, true}) {
        SCOPED_TRACE(fault ? "faulted check" : "unavailable");
        TearDown();
        Reset({});
        SetUp();
        if (fault) {
            fb().faultDependencies("broken");
        } else {
            fb().answerDependencies(DependencyStatus::UnavailableOther);
        }
        harness().frame();
        EXPECT_EQ(CallCount("FetchAsync 0"), 1);
        EXPECT_FALSE(manager->sendAnalytics);
        EXPECT_TRUE(fb().IsCrashlyticsCollectionEnabled());
        // The failure message belongs to the unavailable answer; a check that faulted does not
        // write it.
        EXPECT_EQ(log().contains(engine::LogLevel::Info,
                                 "=================> Firebase Initialization Failed "
                                 "=================>"),
                  !fault);
        AdsManager::SendFirebaseEevents("Main Menu");
        EXPECT_TRUE(fb().loggedEvents().empty());
    }
}

// One remote text per row; "Mrec_flag" comes last in the table and shows the reading went on.
struct ValueCase {
    const char* key;
    const char* text;
    // True when the text cannot be read: an error naming the key is logged and the static keeps
    // its default.
    bool error;
    std::function<void()> expect;
};

TEST_F(ServiceStartupTest, EachRemoteValueIsReadInItsOwnGuard) {
    // Numbers are cut toward zero and clamped to the range of int, so 1e12 gives 2147483647, while
    // nan and inf are refused instead of clamped. Switch words are accepted in capitals. An array
    // of numbers is an error and "[]" is not, though both leave the list empty, so the error flag
    // is what tells them apart. The lowest int is written as a subtraction because 2147483648 does
    // not fit an int literal.
    const std::vector<ValueCase> cases{
        {"Rate_us_popup", "90.9", false, [] { EXPECT_EQ(R::Rate_us_popup, 90); }},
        {"Rate_us_popup", "-5", false, [] { EXPECT_EQ(R::Rate_us_popup, -5); }},
        {"Rate_us_popup", "1e12", false, [] { EXPECT_EQ(R::Rate_us_popup, 2147483647); }},
        {"Rate_us_popup", "-1e12", false, [] { EXPECT_EQ(R::Rate_us_popup, -2147483647 - 1); }},
        {"Rate_us_popup", "nan", true, [] { EXPECT_EQ(R::Rate_us_popup, 60); }},
        {"Rate_us_popup", "inf", true, [] { EXPECT_EQ(R::Rate_us_popup, 60); }},
        {"Intr_timer_ad", "abc", true, [] { EXPECT_EQ(R::Intr_timer_ad, 60); }},
        {"Use_AppOpen_Ad", "maybe", true, [] { EXPECT_TRUE(R::Use_AppOpen_Ad); }},
        {"Use_AppOpen_Ad", "OFF", false, [] { EXPECT_FALSE(R::Use_AppOpen_Ad); }},
        {"deviceIds", "[\"a\",\"b\"]", false,
         [] {
             EXPECT_EQ(R::deviceIds, (std::vector<std::string>{"a", "b"}));
         }},
        {"deviceIds", "[]", false, [] { EXPECT_TRUE(R::deviceIds.empty()); }},
        {"deviceIds", "", true, [] { EXPECT_TRUE(R::deviceIds.empty()); }},
        {"deviceIds", "[1,2]", true, [] { EXPECT_TRUE(R::deviceIds.empty()); }},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.text + "'");
        TearDown();
        Reset({});
        calls.clear();
        configEvents = 0;
        SetUp();
        fb().setServerValues({{c.key, c.text}, {"Mrec_flag", "false"}});
        RunChain(FetchOutcome::Ok);
        harness().runFor(1.5);
        c.expect();
        // Ends before the reason, which differs from row to row and is not compared.
        const std::string prefix =
            std::string("Remote Config key '") + c.key + "' could not be read: ";
        EXPECT_EQ(log().containsSubstring(engine::LogLevel::Error, prefix), c.error);
        EXPECT_FALSE(R::Mrec_flag);
        EXPECT_EQ(configEvents, 1);
        // A value that could not be read must not hold up the ads either.
        EXPECT_EQ(controller->startTimes.size(), 1u);
    }
}

TEST_F(ServiceStartupTest, ASecondManagerDestroysItsOwnObject) {
    // Instance already refers to the manager from SetUp, so the newcomer removes its own object
    // within a frame and leaves Instance unchanged.
    auto& second = engine().createObject("Second").AddComponent<ZQAnalysisManager>();
    engine::Handle<ZQAnalysisManager> handle = engine::handleOf(second);
    harness().frame();
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(ZQAnalysisManager::Instance.get(), manager);
}

}  // namespace
