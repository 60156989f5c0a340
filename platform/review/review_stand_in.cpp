/*
 * Records review calls and completes them, either on request or by a timer. RequestReviewFlow and
 * LaunchReviewFlow log a line, keep a pending operation and return a copy that shares its state,
 * so the caller's copy turns done when completeRequest or completeLaunch finishes the kept one. In
 * automatic mode each start also stores a due time, which onEndOfFrame checks against real time.
 */
#include "platform/review/review_stand_in.h"

#include <array>

#include "engine/core/engine.h"

namespace review {
namespace {

constexpr double kOperationSeconds = 0.2;

// Both name lookups search this one table, so a new code needs a row here to be printed and
// parsed.
constexpr std::array<std::pair<std::string_view, ReviewErrorCode>, 4> kNames{{
    {"NoError", ReviewErrorCode::NoError},
    {"ErrorRequestingFlow", ReviewErrorCode::ErrorRequestingFlow},
    {"PlayStoreNotFound", ReviewErrorCode::PlayStoreNotFound},
    {"ErrorLaunchingFlow", ReviewErrorCode::ErrorLaunchingFlow},
}};

bool Due(double due, double now) {
    // The small tolerance absorbs rounding in the sum: with due 10.2, a frame at 10.199995 counts
    // as due and one at 10.19 does not.
    return now - due >= -1e-5;
}

}  // namespace

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
    for (const auto& [name, value] : kNames) {
        if (value == code) {
            return name;
        }
    }
    // Reached only for a value outside the table, since all four codes have a row.
    return "NoError";
}

std::optional<ReviewErrorCode> ParseReviewErrorCode(std::string_view name) {
    for (const auto& [text, value] : kNames) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

ReviewStandIn& ReviewStandIn::of(engine::Engine& engine) {
    return engine.findOrAddSystem<ReviewStandIn>();
}

void ReviewStandIn::emit(const std::string& line) {
    calls_.push_back(line);
    if (listener_) {
        listener_(line);
    }
}

ReviewOperation<PlayReviewInfo> ReviewStandIn::RequestReviewFlow() {
    engine_.checkMainThread("RequestReviewFlow");
    emit("review request");
    // Replaces a request that is still pending; completeRequest then reaches only the new one.
    request_ = ReviewOperation<PlayReviewInfo>();
    // The mode is read at the start: an operation begun in scripted mode gets no due time and
    // keeps waiting for completeRequest.
    if (automatic_) {
        requestDue_ = engine_.time().realTime() + kOperationSeconds;
    }
    return *request_;
}

ReviewOperation<bool> ReviewStandIn::LaunchReviewFlow(const PlayReviewInfo&) {
    engine_.checkMainThread("LaunchReviewFlow");
    emit("review launch");
    launch_ = ReviewOperation<bool>();
    if (automatic_) {
        launchDue_ = engine_.time().realTime() + kOperationSeconds;
    }
    return *launch_;
}

void ReviewStandIn::completeRequest(ReviewErrorCode error) {
    if (request_) {
        // The id advances on a failed request too, so ids count finished requests, starting at 1.
        request_->finish(error, PlayReviewInfo{nextInfo_++});
        // Dropping the kept copy makes a second completion do nothing, while the caller's copy
        // keeps the result.
        request_.reset();
    }
}

void ReviewStandIn::completeLaunch(ReviewErrorCode error) {
    if (launch_) {
        launch_->finish(error, error == ReviewErrorCode::NoError);
        launch_.reset();
    }
}

void ReviewStandIn::onEndOfFrame() {
    if (!automatic_) {
        return;
    }
    const double now = engine_.time().realTime();
    if (requestDue_ && Due(*requestDue_, now)) {
        requestDue_.reset();
        // The failure is read when the request falls due, so setFailure still affects one already
        // running.
        const bool fails = failure_ == ReviewErrorCode::ErrorRequestingFlow ||
                           failure_ == ReviewErrorCode::PlayStoreNotFound;
        completeRequest(fails ? failure_ : ReviewErrorCode::NoError);
    }
    if (launchDue_ && Due(*launchDue_, now)) {
        launchDue_.reset();
        completeLaunch(failure_ == ReviewErrorCode::ErrorLaunchingFlow ? failure_
                                                                       : ReviewErrorCode::NoError);
    }
}

}  // namespace review
