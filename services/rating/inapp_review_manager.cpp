/*
 * Runs the store's review as one coroutine in two steps, request then launch, where the second
 * needs the result of the first and an error in either one is logged and ends the routine.
 */
#include "services/rating/inapp_review_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "services/ads/ad_constants.h"

engine::Routine InappReviewManager::requireRate() {
    co_await engine::WaitForRealSeconds{0.1f};
    review::ReviewManager manager(engine());
    request_ = manager.RequestReviewFlow();
    // The operation is a member because this condition reads it through `this` while the routine
    // is suspended.
    co_await engine::WaitUntil([this] { return request_->IsDone(); });
    if (request_->Error() != review::ReviewErrorCode::NoError) {
        engine().log().info(AdConstants::Colorize(
            std::string(review::ReviewErrorCodeName(request_->Error())), "orange", false));
        co_return;
    }
    // GetResult() is read only here, after the error check has passed.
    launch_ = manager.LaunchReviewFlow(request_->GetResult());
    co_await engine::WaitUntil([this] { return launch_->IsDone(); });
    if (launch_->Error() != review::ReviewErrorCode::NoError) {
        engine().log().info(AdConstants::Colorize(
            std::string(review::ReviewErrorCodeName(launch_->Error())), "orange", false));
        co_return;
    }
    if (launch_->IsSuccessful()) {
        engine().log().info(AdConstants::Colorize("Rate Us operation successfull", "green", false));
    }
}

void InappReviewManager::showRateMenu() {
    StartRoutine(requireRate());
}
