#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/firebase/firebase_stand_in.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_session_analytics_manager.h"
#include "services_fixture.h"

namespace {

using services_test::ServicesTest;

class AnalyticsTest : public ServicesTest {
  protected:
    // Adds a manager of the given type. The type and the switch may also be changed later in a
    // test, because they are looked at when something is sent.
    ZQAnalysisManager& AddManager(AnalyticsType type, bool send = true) {
        auto& m = engine().createObject("Services").AddComponent<ZQAnalysisManager>();
        m.analyticsType = type;
        m.sendAnalytics = send;
        return m;
    }
    firebase::FirebaseStandIn& fb() { return firebase::FirebaseStandIn::of(engine()); }
    std::vector<std::string> Events() { return fb().loggedEvents(); }
};

TEST_F(AnalyticsTest, EachCountedAdKindIsSentUnderItsNameAndTheIdleNativeNotAtAll) {
    engine().application().version = "1.2.3";
    auto& m = AddManager(AnalyticsType::ENGINE);
    using B = AdController::BannerAdTypes;
    using A = AdController::AdType;
    for (B kind : {B::BANNER, B::ADAPTIVE, B::NATIVE, B::IDLE_NATIVE}) {
        m.AdAnalysis(kind);
    }
    for (A kind : {A::STATIC, A::INTERSTITIAL, A::REWARDED, A::REWARDED_INTERSTITIAL, A::NO_AD,
                   A::OPEN_AD, A::OPEN_AD_MAX, A::INTERSTITIAL_LIMITED}) {
        m.AdAnalysis(kind);
    }
    // Eleven names for twelve kinds: the four banner kinds give three, since the idle native sends
    // nothing, and the eight ad kinds give eight. NO_AD is reported as ad_no_reward.
    std::vector<std::string> expected;
    for (const char* name :
         {"ad_banner", "ad_adaptive_banner", "ad_native", "ad_static", "ad_interstitial",
          "ad_rewarded", "ad_rewarded_interstitial", "ad_no_reward", "ad_app_open",
          "ad_app_open_max", "ad_limited_interstitial"}) {
        // The app version is the name of the parameter and the ad kind is its value, hence the
        // fixed version at the top of the test.
        expected.push_back(std::string("analytics engine Ads_Analysis 1.2.3=") + name);
    }
    EXPECT_EQ(Events(), expected);
}

TEST_F(AnalyticsTest, EngineCountsAdKindsAndFirebaseGetsTheRevenue) {
    engine().application().version = "1.2.3";
    const platform::max::AdInfo info{"unit-7", "INTER", "AppLovin Exchange", "placement", 0.0125};
    {
        auto& m = AddManager(AnalyticsType::ENGINE);
        m.AdAnalysis(AdController::AdType::REWARDED);
        // The engine type drops the revenue, just as the Firebase type further down drops the ad
        // kind. Each list therefore holds one line for two calls.
        m.PaidAdAnalytics("ignored", info);
        EXPECT_EQ(Events(),
                  (std::vector<std::string>{"analytics engine Ads_Analysis 1.2.3=ad_rewarded"}));
        // The first manager is gone before the second is added, so the two types are not alive
        // together. The block ends the reference along with its object.
        engine().destroy(m.gameObject());
        harness().frame();
    }
    fb().clearCalls();
    auto& m = AddManager(AnalyticsType::FIREBASE);
    m.AdAnalysis(AdController::AdType::REWARDED);
    m.PaidAdAnalytics("ignored", info);
    // Neither the first argument nor the placement reaches the event. The value is written as
    // 0.0125, without rounding.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "analytics firebase ad_impression ad_platform=AppLovin "
                            "ad_source=AppLovin Exchange ad_unit_name=unit-7 ad_format=INTER "
                            "value=0.0125 currency=USD"}));
}

TEST_F(AnalyticsTest, NothingLeavesWhileAnalyticsAreOffAndNoneOnlyLogs) {
    auto& off = AddManager(AnalyticsType::ENGINE, false);
    off.AdAnalysis(AdController::BannerAdTypes::BANNER);
    off.CustomEvent("MainMenu");
    EXPECT_TRUE(Events().empty());
    // A custom event that is switched off does not even leave its usual log line.
    EXPECT_FALSE(log().contains(engine::LogLevel::Info, "ZQ_Firebase_MainMenu"));

    off.sendAnalytics = true;
    off.analyticsType = AnalyticsType::NONE;
    off.AdAnalysis(AdController::BannerAdTypes::BANNER);
    off.PaidAdAnalytics("", {});
    EXPECT_TRUE(Events().empty());
    const auto infos = log().records(engine::LogLevel::Info);
    // One line for the counted ad and one for the revenue.
    EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                            [](const auto& r) { return r.text == "No analytics sent"; }),
              2);
}

TEST_F(AnalyticsTest, TheFacadeSendsThroughTheManagerOrOnlyLogs) {
    AdsManager::SendFirebaseEevents("Main Menu");
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "ZQ_MainMenu"));
    EXPECT_TRUE(Events().empty());

    AddManager(AnalyticsType::FIREBASE);
    AdsManager::SendFirebaseEevents("Main Menu");
    // The prefix belongs to the log line; the event itself goes out as plain MainMenu. Without a
    // manager the log prefix is the shorter ZQ_.
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "ZQ_Firebase_MainMenu"));
    EXPECT_EQ(Events(), (std::vector<std::string>{"analytics firebase MainMenu"}));
}

TEST_F(AnalyticsTest, AFailedSendIsLoggedAndDropped) {
    auto& m = AddManager(AnalyticsType::FIREBASE);
    fb().raiseOnLogEvent = true;
    EXPECT_NO_THROW(m.CustomEvent("Setting_clk"));
    EXPECT_NO_THROW(m.PaidAdAnalytics("", {}));
    EXPECT_TRUE(
        log().containsSubstring(engine::LogLevel::Error, "'Setting_clk' could not be sent"));
    EXPECT_TRUE(
        log().containsSubstring(engine::LogLevel::Error, "'ad_impression' could not be sent"));
    EXPECT_TRUE(Events().empty());
}

TEST_F(AnalyticsTest, MessagingLogsTheMessageButNeverTheToken) {
    engine::Log& gameLog = log();
    firebase::FirebaseStandIn& services = fb();
    // The handlers are static and take the log as an argument, so no manager is needed here.
    services.SubscribeTokenReceived([&gameLog](const firebase::TokenReceivedEventArgs& a) {
        ZQAnalysisManager::OnTokenReceived(gameLog, a);
    });
    services.SubscribeMessageReceived([&gameLog](const firebase::MessageReceivedEventArgs& a) {
        ZQAnalysisManager::OnMessageReceived(gameLog, a);
    });
    services.deliverToken("secret-token-123");
    services.deliverMessage({firebase::Notification{"Hi", "There"}, {{"b", "2"}, {"a", "1"}}});
    // With neither a notification nor data, the message leaves just its first line.
    services.deliverMessage({std::nullopt, {}});

    std::vector<std::string> texts;
    for (const auto& r : log().records()) {
        // Searches the records of every level, so a token written as a debug line would be found
        // too.
        EXPECT_EQ(r.text.find("secret-token-123"), std::string::npos) << r.text;
        texts.push_back(r.text);
    }
    // The data pairs are logged in the order they arrived, b before a, and are not sorted.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Received Registration Token: ", "Received a new message",
                                        "Title: Hi", "Body: There", "Message data:", "b: 2", "a: 1",
                                        "Received a new message"}));
}

TEST_F(AnalyticsTest, AdValuesLiveUnderTheirPreferenceKey) {
    // An unset value reads as the text 0. Values are kept as strings under tROAS followed by the
    // name, here tROASTop10.
    EXPECT_EQ(ZQAnalysisManager::getAdValue("Top10"), "0");
    ZQAnalysisManager::setAdValue("Top10", "0.5");
    EXPECT_EQ(engine().prefs().getString("tROASTop10"), "0.5");
    EXPECT_EQ(ZQAnalysisManager::getAdValue("Top10"), "0.5");
}

// --- play-time milestones ---

class MilestoneTest : public AnalyticsTest {
  protected:
    // Real time of each sent event.
    std::vector<std::pair<std::string, double>> sent;

    // Adds the manager, the listener and the session component in this order, so the listener is
    // in place before the count starts. The milestone flags are set before the first frame, in
    // which the component starts.
    ZQSessionAnalyticsManager& Start(bool allFlags, bool send = true) {
        AddManager(AnalyticsType::FIREBASE, send);
        fb().setEventListener([this](const std::string& line) {
            sent.emplace_back(line, engine().time().realTime());
        });
        auto& s = engine().createObject("Session").AddComponent<ZQSessionAnalyticsManager>();
        if (allFlags) {
            for (bool* f :
                 {&s.for1minutes, &s.for2minutes, &s.for3minutes, &s.for4minutes, &s.for5minutes,
                  &s.for10minutes, &s.for15inutes, &s.for20inutes, &s.for25inutes, &s.for30inutes,
                  &s.for35inutes, &s.for40inutes, &s.for45inutes, &s.for50inutes}) {
                *f = true;
            }
        }
        harness().frame(0.0f);  // starts at real time 0
        return s;
    }
};

TEST_F(MilestoneTest, AllFourteenComeInTableOrderOnTheRealClock) {
    auto& s = Start(true);
    int raised = 0;
    ZQSessionAnalyticsManager::on50minuteMethod.subscribe([&raised] { ++raised; });
    harness().runFor(3005.0);
    // A milestone is due 1.5 s after its full minutes: 60 + 1.5 = 61.5 for the first and 3000 +
    // 1.5 = 3001.5 for the last. The run of 3005 s leaves room for that one.
    const std::vector<std::pair<const char*, double>> expected{
        {"Session_1_Minutes", 61.5},    {"Session_2_Minutes", 121.5},
        {"Session_3_Minutes", 181.5},   {"Session_4_Minutes", 241.5},
        {"Session_5_Minutes", 301.5},   {"Session_10_Minutes", 601.5},
        {"Session_15_Minutes", 901.5},  {"Session_20_Minutes", 1201.5},
        {"Session_25_Minutes", 1501.5}, {"Session_30_Minutes", 1801.5},
        {"Session_35_Minutes", 2101.5}, {"Session_40_Minutes", 2401.5},
        {"Session_45_Minutes", 2701.5}, {"Session_50_Minutes", 3001.5}};
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sent[i].first, std::string("analytics firebase ") + expected[i].first);
        // The tolerance stays at one frame of 1/60 s even after 50 minutes, so the small overshoot
        // of single steps must not add up.
        EXPECT_NEAR(sent[i].second, expected[i].second, 1.0 / 60 + 1e-6) << expected[i].first;
    }
    EXPECT_EQ(s.currentMinutes, 50);
    EXPECT_EQ(raised, 1);
}

TEST_F(MilestoneTest, OnlyTheFlaggedMilestoneCounts) {
    auto& s = Start(false);
    s.for10minutes = true;
    // At 600 s the ten-minute milestone is still 1.5 s away, so nothing has been counted.
    harness().runFor(600.0, 0.25f);
    EXPECT_EQ(s.currentMinutes, 0);
    harness().runFor(2500.0, 0.25f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "analytics firebase Session_10_Minutes");
    EXPECT_NEAR(sent[0].second, 601.5, 0.25 + 1e-6);
    // The count stays at 10 although the run goes on past 50 minutes, because milestones without
    // their flag do not move it.
    EXPECT_EQ(s.currentMinutes, 10);
}

// The switch holds back the sending alone: the minute count and the static events that other code
// subscribes to go on as usual.
TEST_F(MilestoneTest, WithAnalyticsOffTheCountStillRunsAndTheEventsStillRaise) {
    auto& s = Start(true, false);
    int raised = 0;
    ZQSessionAnalyticsManager::on1minuteMethod.subscribe([&raised] { ++raised; });
    harness().runFor(3005.0, 0.5f);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(s.currentMinutes, 50);
    EXPECT_EQ(raised, 1);
}

TEST_F(MilestoneTest, ALongBackgroundAdvancesTheCountOneStep) {
    Start(true);
    harness().runFor(10.0);
    harness().background();
    // If these 600 s counted in full, the milestones up to Session_10_Minutes would be due on
    // return. Instead the first one comes about 51 s later.
    harness().advanceBackground(600.0);
    harness().foreground();
    const double back = engine().time().realTime();
    harness().runFor(70.0);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].first, "analytics firebase Session_1_Minutes");
    // Ten of the 61 one-second steps ran before the background, which counts as one more.
    EXPECT_NEAR(sent[0].second - back, 51.0, 2.0 / 60);
}

TEST_F(MilestoneTest, WithoutAManagerNothingIsReported) {
    auto& s = engine().createObject("Session").AddComponent<ZQSessionAnalyticsManager>();
    s.for1minutes = true;
    harness().runFor(70.0, 0.5f);
    // 70 s are past the first milestone at 61.5 s, yet the count stays at 0. A missing manager
    // stops the count, while a manager that is switched off does not.
    EXPECT_EQ(s.currentMinutes, 0);
    EXPECT_TRUE(
        log().containsSubstring(engine::LogLevel::Info, "ZQAnalysisManager instance is null"));
}

}  // namespace
