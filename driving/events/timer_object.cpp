/*
 * Counts down, writes the remaining time to the menu's label and raises the failure at zero.
 * Without a menu the clock still runs and switches its object off.
 */
#include "driving/events/timer_object.h"

#include <cmath>

#include "driving/menu_controller.h"
#include "engine/base/format.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/toolkit/widgets.h"

namespace {

std::string TwoDigits(float value) {
    return engine::formatNumber(static_cast<std::int64_t>(value), "00");
}

void WriteLabel(MenuController* mc, const std::string& text) {
    if (mc) {
        if (engine::UiLabel* label = mc->currentTimerLabel.get()) {
            label->text = text;
        }
    }
}

}  // namespace

std::string FormatEventTime(float seconds) {
    // For example, 125.5 seconds gives 2 minutes, 5 seconds and 50 hundredths: "02:05:50".
    const float minutes = std::floor(seconds / 60.0f);
    const float wholeSeconds = std::floor(std::fmod(seconds, 60.0f));
    const float hundredths = std::floor(std::fmod(seconds * 100.0f, 100.0f));
    return TwoDigits(minutes) + ":" + TwoDigits(wholeSeconds) + ":" + TwoDigits(hundredths);
}

void TimerObject::Update() {
    MenuController* menu = mc.get();
    if (time > 0.0f) {
        time -= engine().time().frameTime();
        // The last frame can overshoot below zero, which must not be shown.
        WriteLabel(menu, FormatEventTime(std::max(time, 0.0f)));
    }
    // Tested after the countdown, so failure comes in the frame that reaches zero; a timer that
    // starts at zero fails on its first update.
    if (time <= 0.0f) {
        WriteLabel(menu, "00:00:00");
        // Off first, so the failure is raised exactly once even if it throws.
        gameObject().SetActive(false);
        if (menu) {
            menu->FailedEvent();
        }
    }
}
