/*
 * Runs the rating prompt inside a test engine and checks when it appears, what a star tap does and
 * how long it then stays away. Build makes the popup with its panels, and the tests step frames
 * until rateUsPanel turns active, comparing elapsed game time with the expected wait. The interval
 * is read from a static of ZQRemoteConfig, so tests that need a certain value set it before Build.
 * Preferences belong to the engine, so a second Build in the same engine behaves like a later
 * launch.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "platform/firebase/firebase_stand_in.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "services/rating/rate_us_popup.h"
#include "services_fixture.h"

namespace {

// The prompt with its panels, built as the garage's canvas is, and an analytics manager.
class RateUsPopupTest : public services_test::ServicesTest {
  protected:
    void Build() {
        auto& analytics = engine().createObject("Services").AddComponent<ZQAnalysisManager>();
        analytics.sendAnalytics = true;
        engine::GameObject& root = engine().createObject("RateUsCanvas");
        popup = &root.AddComponent<RateUsPopup>();
        auto child = [&](const char* name) {
            engine::GameObject& o = engine().createObject(name);
            o.transform().setParent(&root.transform());
            o.SetActive(false);
            return engine::handleOf(o);
        };
        popup->rateUsBG = child("RateUsBG");
        popup->rateUsPanel = child("RateUsPanel");
        popup->thankYouPanel = child("ThankYouPanel");
        for (int i = 0; i < 5; ++i) {
            popup->stars.push_back(child("Lit"));
        }
        // The raw pointer dangles once the popup destroys itself, while the handle then reads
        // null, so checks for removal go through the handle.
        handle = engine::handleOf(*popup);
    }
    bool Shown() const { return popup->rateUsPanel->activeSelf(); }
    // Game seconds until the panel shows, at most `limit`.
    double SecondsUntilShown(double limit) {
        // When the panel stays hidden, the result ends just above the limit and the caller's near
        // check fails. The frame cap ends the run even if game time stands still: a limit of 100
        // gives 100 * 60 + 10 = 6010 frames.
        const double start = engine().time().time();
        harness().runUntil([&] { return Shown() || engine().time().time() - start > limit; },
                           static_cast<int>(limit * 60) + 10);
        return engine().time().time() - start;
    }
    void CloseAll() {
        popup->rateUsBG->SetActive(false);
        popup->rateUsPanel->SetActive(false);
        popup->thankYouPanel->SetActive(false);
    }
    std::vector<std::string> Events() {
        return firebase::FirebaseStandIn::of(engine()).loggedEvents();
    }

    RateUsPopup* popup = nullptr;
    engine::Handle<RateUsPopup> handle;
};

TEST_F(RateUsPopupTest, AFewStarsThankThePlayerAndTheNextPromptWaitsTheRemoteInterval) {
    ZQRemoteConfig::Rate_us_popup = 300;
    Build();
    // The first prompt comes after 60 s although the remote interval is 300, and showing it sets
    // the first-time key.
    EXPECT_NEAR(SecondsUntilShown(100), 60.0, 2.0 / 60);
    EXPECT_EQ(engine().prefs().getInt("IsFirstTimeRateUsDisplayed"), 1);
    popup->StarClick(1);
    harness().runFor(0.6);
    EXPECT_TRUE(popup->thankYouPanel->activeSelf());
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Events(), std::vector<std::string>{"analytics firebase Rate_US_Less_Then_4"});
    // If these 8 s counted towards the next prompt, the wait measured below would be about 292 s
    // and miss the tolerance of three frames.
    harness().runFor(8.0);  // held while the thank-you panel shows
    CloseAll();
    EXPECT_NEAR(SecondsUntilShown(400), 300.0, 3.0 / 60);  // float sums drift a little

    // The time scale 0 holds the timer.
    CloseAll();
    engine().time().setTimeScale(0.0f);
    // 400 s is longer than the 300 s interval, so a timer running on real time would show the
    // panel here.
    harness().runFor(400.0, 0.5f);
    EXPECT_FALSE(Shown());
}

TEST_F(RateUsPopupTest, AShortOrNonPositiveIntervalSetsEveryPrompt) {
    struct Case {
        int remote;
        double first;
        double next;
        int firstTimeKey;
    };
    // An interval of 30 is shorter than the usual first wait of 60, so it sets the first prompt
    // too and the first-time key stays 0. For -5 and 0 the popup falls back to 60 for both
    // prompts, without writing the fallback into the static.
    for (const Case& c :
         {Case{30, 30.0, 30.0, 0}, Case{-5, 60.0, 60.0, 1}, Case{0, 60.0, 60.0, 1}}) {
        SCOPED_TRACE(c.remote);
        Reset({});
        // Has to follow Reset, which puts the static remote values back to their defaults.
        ZQRemoteConfig::Rate_us_popup = c.remote;
        Build();
        EXPECT_NEAR(SecondsUntilShown(200), c.first, 2.0 / 60);
        EXPECT_EQ(engine().prefs().getInt("IsFirstTimeRateUsDisplayed"), c.firstTimeKey);
        CloseAll();
        harness().frame();
        EXPECT_NEAR(SecondsUntilShown(200), c.next, 2.0 / 60);
        EXPECT_EQ(ZQRemoteConfig::Rate_us_popup, c.remote);
    }
}

TEST_F(RateUsPopupTest, FiveStarsRateForGoodAndTheNextLaunchDropsThePrompt) {
    Build();
    SecondsUntilShown(100);
    // The index counts from zero, so 4 is the fifth star and lights all five, while the 1 in the
    // first test means two stars.
    popup->StarClick(4);
    EXPECT_EQ(Events(), std::vector<std::string>{"analytics firebase Rate_US_5_Star"});
    EXPECT_EQ(engine().prefs().getInt("RateUsPopup_IsRated"), 1);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(popup->stars[i]->activeSelf()) << i;
    }
    harness().runFor(1.1);
    EXPECT_EQ(handle.get(), nullptr);

    Build();  // the same store: the next launch
    harness().frame();
    EXPECT_EQ(handle.get(), nullptr);
}

}  // namespace
