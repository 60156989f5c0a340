#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"

// The store's in-app review. Its request routine ends at once until the review flow exists.
class InappReviewManager : public engine::Component {
  public:
    engine::Routine requireRate();
};
