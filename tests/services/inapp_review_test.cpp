#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/review/review_stand_in.h"
#include "services/rating/inapp_review_manager.h"
#include "services_fixture.h"

namespace {

using review::ReviewErrorCode;

class InappReviewTest : public services_test::ServicesTest {
  protected:
    review::ReviewStandIn& store() { return review::ReviewStandIn::of(engine()); }
    // Returns with the request already made and waiting, so a test may complete it straight away.
    // Completing it before this wait has passed would find no request.
    InappReviewManager& Start() {
        auto& m = engine().createObject("Services").AddComponent<InappReviewManager>();
        m.showRateMenu();
        harness().runFor(0.2);  // the routine's first tenth of a second
        return m;
    }
};

TEST_F(InappReviewTest, EachStepsFailureIsLoggedByNameInOrangeAndSuccessInGreen) {
    struct Case {
        ReviewErrorCode request;
        ReviewErrorCode launch;
        std::vector<std::string> calls;
        const char* line;
    };
    const std::vector<Case> cases{
        {ReviewErrorCode::NoError,
         ReviewErrorCode::NoError,
         {"review request", "review launch"},
         "<color=green>Rate Us operation successfull</color>"},
        {ReviewErrorCode::ErrorRequestingFlow,
         ReviewErrorCode::NoError,
         {"review request"},
         "<color=orange>ErrorRequestingFlow</color>"},
        {ReviewErrorCode::PlayStoreNotFound,
         ReviewErrorCode::NoError,
         {"review request"},
         "<color=orange>PlayStoreNotFound</color>"},
        {ReviewErrorCode::NoError,
         ReviewErrorCode::ErrorLaunchingFlow,
         {"review request", "review launch"},
         "<color=orange>ErrorLaunchingFlow</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh engine for each case keeps the earlier case's calls and log lines out of these
        // checks.
        Reset({});
        Start();
        EXPECT_EQ(store().calls(), std::vector<std::string>{"review request"});
        store().completeRequest(c.request);
        harness().frames(2);
        // Also called when the request failed. No launch is waiting then, and the call list must
        // still hold the request alone.
        store().completeLaunch(c.launch);
        harness().frames(2);
        EXPECT_EQ(store().calls(), c.calls);
        EXPECT_TRUE(log().contains(engine::LogLevel::Info, c.line));
    }
}

TEST_F(InappReviewTest, AutomaticModeCompletesEachStepAfterAFifthOfASecond) {
    store().setAutomatic(true);
    store().setFailure(ReviewErrorCode::ErrorLaunchingFlow);
    Start();
    // About 0.3 s have now passed since the start: 0.1 s before the request and 0.2 s for its
    // answer, so the launch is not yet recorded. The 0.5 s below covers the rest.
    harness().runFor(0.1);
    EXPECT_EQ(store().calls(), std::vector<std::string>{"review request"});
    harness().runFor(0.5);
    EXPECT_EQ(store().calls(), (std::vector<std::string>{"review request", "review launch"}));
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "<color=orange>ErrorLaunchingFlow</color>"));
}

}  // namespace
