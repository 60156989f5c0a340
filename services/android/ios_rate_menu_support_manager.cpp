/*
 * Holds the time scale at zero while a countdown swaps the loading text for the OK text; the
 * button sets the scale to 1 and destroys the object.
 */
#include "services/android/ios_rate_menu_support_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"

namespace {

// Countdown units per real second: the default timer of 1.0 runs out after about 0.83 s.
constexpr float kTimerRate = 1.2f;

void SetShown(const engine::Handle<engine::Text>& text, bool shown) {
    if (engine::Text* t = text.get()) {
        t->gameObject().SetActive(shown);
    }
}

}  // namespace

void IOSRateMenuSupportManager::Start() {
    engine().time().setTimeScale(0.0f);
    SetShown(txt_Loading, true);
    SetShown(txt_Ok, false);
}

void IOSRateMenuSupportManager::Update() {
    engine().time().setTimeScale(0.0f);
    // Once the timer is below zero this is skipped, so the swap happens once.
    if (timer >= 0.0f) {
        timer -= kTimerRate * engine().time().realFrameTime();
        if (timer < 0.0f) {
            SetShown(txt_Loading, false);
            SetShown(txt_Ok, true);
        }
    }
}

void IOSRateMenuSupportManager::okButtonCLicked() {
    engine().time().setTimeScale(1.0f);
    engine().destroy(gameObject());
}
