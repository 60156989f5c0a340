#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "platform/review/review_stand_in.h"

// The store's in-app review: asks for the review flow, then launches it. It tells nobody the
// outcome and writes nothing; failures are only logged, by the library's error name.
class InappReviewManager : public engine::Component {
  public:
    // The review routine; the caller starts it on this component.
    engine::Routine requireRate();
    // Starts the review routine on this component.
    void showRateMenu();

  private:
    std::optional<review::ReviewOperation<review::PlayReviewInfo>> request_;
    std::optional<review::ReviewOperation<bool>> launch_;
};
