#include "services/rating/inapp_review_manager.h"

engine::Routine InappReviewManager::requireRate() {
    co_return;
}
