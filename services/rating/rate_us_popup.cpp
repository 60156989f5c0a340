/*
 * Times, shows and closes the rate prompt. Update counts frame time while no panel is up and opens
 * the prompt; a star press then starts one of two routines. A low rating thanks the player and
 * lets the timer run again later, while a high one sets the rated flag, starts the in-app review
 * and destroys the object. The flags live in the prefs, the timer in the component.
 */
#include "services/rating/rate_us_popup.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "services/ads/ad_controller.h"
#include "services/analytics/zq_analysis_manager.h"
#include "services/analytics/zq_remote_config.h"
#include "services/rating/inapp_review_manager.h"
#include "state/prefs/pref_access.h"

namespace {

constexpr float kFirstPromptSeconds = 60.0f;
constexpr float kDefaultInterval = 60.0f;

// An empty or expired handle counts as not active, so an unassigned panel does not hold up the
// timer.
bool ActiveInScene(const engine::Handle<engine::GameObject>& object) {
    const engine::GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy();
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

// Without an analytics instance the event is dropped.
void Send(const std::string& eventName) {
    if (ZQAnalysisManager* analytics = ZQAnalysisManager::instance()) {
        analytics->CustomEvent(eventName);
    }
}

}  // namespace

bool RateUsPopup::IsRated() {
    return GetPref(engine::Engine::current().prefs(), PrefKeys::RateUsPopup_IsRated) == 1;
}
void RateUsPopup::SetIsRated(bool rated) {
    SetPref(engine::Engine::current().prefs(), PrefKeys::RateUsPopup_IsRated, rated ? 1 : 0);
}
bool RateUsPopup::IsFirstTimeRateUsDisplayed() {
    return GetPref(engine::Engine::current().prefs(), PrefKeys::IsFirstTimeRateUsDisplayed) == 1;
}
void RateUsPopup::SetIsFirstTimeRateUsDisplayed(bool shown) {
    SetPref(engine::Engine::current().prefs(), PrefKeys::IsFirstTimeRateUsDisplayed, shown ? 1 : 0);
}

void RateUsPopup::Awake() {
    // A player who has already rated never gets the prompt: the object goes before it can count.
    if (IsRated()) {
        engine().destroy(gameObject());
    }
}

void RateUsPopup::Update() {
    if (IsRated() || ActiveInScene(rateUsBG) || ActiveInScene(thankYouPanel)) {
        return;
    }
    timerCount += engine().time().frameTime();
    // A remote interval of zero or less would bring the prompt back on every frame.
    const float interval = ZQRemoteConfig::Rate_us_popup > 0
                               ? static_cast<float>(ZQRemoteConfig::Rate_us_popup)
                               : kDefaultInterval;
    // The first prompt ignores a longer remote interval: with 120 it comes at 60 s, and later ones
    // after 120 s each.
    if (!IsFirstTimeRateUsDisplayed() && timerCount >= kFirstPromptSeconds) {
        SetIsFirstTimeRateUsDisplayed(true);
        ShowPrompt();
    } else if (timerCount >= interval) {
        ShowPrompt();
    }
}

void RateUsPopup::ShowPrompt() {
    // Restarts the count for the next interval. Once rateUsBG is active, Update returns early and
    // the count stands still.
    timerCount = 0.0f;
    for (const auto& star : stars) {
        SetActive(star, false);
    }
    SetActive(thankYouPanel, false);
    SetActive(rateUsBG, true);
    SetActive(rateUsPanel, true);
}

void RateUsPopup::StarClick(int index) {
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // Lights the pressed star and those before it: index 3 lights 0 to 3 and turns 4 off.
        SetActive(stars[i], static_cast<int>(i) <= index);
    }
    if (index <= 2) {
        StartRoutine(FewStars());
    } else {
        StartRoutine(ManyStars(index));
    }
}

engine::Routine RateUsPopup::FewStars() {
    co_await engine::WaitForSeconds{0.5f};
    SetActive(rateUsPanel, false);
    SetActive(thankYouPanel, true);
    // The rated flag stays unset on this path, so the prompt can return after a full interval.
    timerCount = 0.0f;
    Send("Rate_US_Less_Then_4");
}

engine::Routine RateUsPopup::ManyStars(int index) {
    Send("Rate_US_" + std::to_string(index + 1) + "_Star");
    // Set before the wait below, so Update is already idle during the last second.
    SetIsRated(true);
    if (AdController* controller = AdController::instance.get()) {
        if (InappReviewManager* review = controller->iapInstance.get()) {
            // Started on the review component, not on this one, because this object is destroyed a
            // second later while the review may still be going on.
            review->StartRoutine(review->requireRate());
        }
    }
    co_await engine::WaitForSeconds{1.0f};
    engine().destroy(gameObject());
}
