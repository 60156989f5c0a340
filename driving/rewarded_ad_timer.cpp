/*
 * Counts timer starts and arms the reward only when the count was 0: a second start raises opened
 * to 2 and returns, leaving the shared value and startedTime untouched.
 */
#include "driving/rewarded_ad_timer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"

void RewardedAdTimer::Start() {
    const bool first = opened == 0;
    ++opened;
    if (!first) {
        return;
    }
    if (engine::Image* image = sprite.get()) {
        image->fillAmount = 1.0f;
    }
    if (engine::Button* b = button.get()) {
        b->setEnabled(true);
        b->interactable = true;
    }
    value = 1.0f;
    startedTime = static_cast<float>(engine().time().time());
    if (gameObject().childCount() > 0) {
        gameObject().childAt(0).SetActive(true);
    }
}
