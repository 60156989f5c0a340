#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"

namespace engine {
class Engine;
}

// The store's in-app review, as a recorded stand-in. Scripted mode (the default): each
// operation waits for completeRequest / completeLaunch. Automatic mode (the headless player):
// each completes 0.2 s of real time after it starts, successful unless a failure is set.
namespace review {

enum class ReviewErrorCode { NoError, ErrorRequestingFlow, PlayStoreNotFound, ErrorLaunchingFlow };
std::string_view ReviewErrorCodeName(ReviewErrorCode code);
std::optional<ReviewErrorCode> ParseReviewErrorCode(std::string_view name);

struct PlayReviewInfo {
    int id = 0;
};

// An operation of the review library: polled once per frame by the game.
template <typename T>
class ReviewOperation {
  public:
    ReviewOperation() : state_(std::make_shared<State>()) {}
    bool IsDone() const { return state_->done; }
    ReviewErrorCode Error() const { return state_->error; }
    bool IsSuccessful() const { return state_->done && state_->error == ReviewErrorCode::NoError; }
    T GetResult() const { return state_->result; }

    void finish(ReviewErrorCode error, T result = T{}) {
        state_->done = true;
        state_->error = error;
        state_->result = result;
    }

  private:
    struct State {
        bool done = false;
        ReviewErrorCode error = ReviewErrorCode::NoError;
        T result{};
    };
    std::shared_ptr<State> state_;
};

class ReviewStandIn : public engine::EngineSystem {
  public:
    static ReviewStandIn& of(engine::Engine& engine);
    explicit ReviewStandIn(engine::Engine& engine) : engine_(engine) {}

    ReviewOperation<PlayReviewInfo> RequestReviewFlow();
    ReviewOperation<bool> LaunchReviewFlow(const PlayReviewInfo& info);

    const std::vector<std::string>& calls() const { return calls_; }
    // Each operation as the headless player prints it ("review request", "review launch").
    void setListener(std::function<void(const std::string&)> listener) {
        listener_ = std::move(listener);
    }

    // Scripted drivers: finish the newest pending operation of that kind.
    void completeRequest(ReviewErrorCode error = ReviewErrorCode::NoError);
    void completeLaunch(ReviewErrorCode error = ReviewErrorCode::NoError);

    // Automatic mode. A failure code picks which step fails: the request for
    // ErrorRequestingFlow and PlayStoreNotFound, the launch for ErrorLaunchingFlow.
    void setAutomatic(bool on) { automatic_ = on; }
    void setFailure(ReviewErrorCode code) { failure_ = code; }
    void onEndOfFrame() override;

  private:
    void emit(const std::string& line);

    engine::Engine& engine_;
    std::vector<std::string> calls_;
    std::function<void(const std::string&)> listener_;
    std::optional<ReviewOperation<PlayReviewInfo>> request_;
    std::optional<ReviewOperation<bool>> launch_;
    std::optional<double> requestDue_;
    std::optional<double> launchDue_;
    bool automatic_ = false;
    ReviewErrorCode failure_ = ReviewErrorCode::NoError;
    int nextInfo_ = 1;
};

// The game's handle on the review library.
class ReviewManager {
  public:
    explicit ReviewManager(engine::Engine& engine) : stand_in_(ReviewStandIn::of(engine)) {}
    ReviewOperation<PlayReviewInfo> RequestReviewFlow() { return stand_in_.RequestReviewFlow(); }
    ReviewOperation<bool> LaunchReviewFlow(const PlayReviewInfo& info) {
        return stand_in_.LaunchReviewFlow(info);
    }

  private:
    ReviewStandIn& stand_in_;
};

}  // namespace review
