/*
 * Runs the star dialog: Start stops game time and locks the rate button, and a star click stores
 * the choice, repaints the row and unlocks the button. Rating starts the review routine only from
 * three stars up. Both ways out end in laterBtnClicked, which sets the time scale to 1 and
 * destroys the object.
 */
#include "services/android/native_android_rate_dialog_listener.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"
#include "services/ads/ad_constants.h"
#include "services/ads/ad_controller.h"
#include "services/rating/inapp_review_manager.h"

namespace {

// Three stars or more (the names are 1-based) lead to the store.
constexpr int kStoreStars = 3;

// The whole name must parse: "4" gives 4, while "4 (1)" leaves characters over and throws, as does
// an empty name.
int StarNumber(const std::string& name) {
    int value = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (ec != std::errc() || end != name.data() + name.size()) {
        throw std::invalid_argument("A rate dialog star is named \"" + name +
                                    "\", which is not a number.");
    }
    return value;
}

}  // namespace

void NativeAndroidRateDialogListener::Start() {
    engine().time().setTimeScale(0.0f);
    if (engine::Button* button = rateButton.get()) {
        button->interactable = false;
    }
    if (engine::Text* text = title.get()) {
        text->text = "Enjoying " + engine().application().productName;
    }
}

void NativeAndroidRateDialogListener::starsClicked(engine::Handle<engine::GameObject> star) {
    // A bad name throws here, before the choice, the images or the button change.
    index = StarNumber(star->name());
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (engine::Image* image = stars[i].get()) {
            // The loop is 0-based and the choice 1-based: with index 3, images 0, 1 and 2 turn
            // active.
            image->sprite = static_cast<int>(i) < index ? activeStar : passiveStar;
        }
    }
    if (engine::Button* button = rateButton.get()) {
        button->interactable = true;
    }
    if (index >= kStoreStars) {
        if (engine::GameObject* panel = finalPanel.get()) {
            panel->SetActive(true);
        }
    }
}

void NativeAndroidRateDialogListener::rateInStoreClicked() {
    if (index >= kStoreStars) {
        // The store takes the foreground: the return shows no app-open ad.
        AdConstants::IsAdWasShowing = true;
        if (AdController* controller = AdController::instance.get()) {
            if (InappReviewManager* review = controller->iapInstance.get()) {
                // Started on the review manager and not on this dialog, which is destroyed right
                // after.
                review->StartRoutine(review->requireRate());
            }
        }
        AdConstants::userHasRatedApp();
    }
    laterBtnClicked();
}

void NativeAndroidRateDialogListener::laterBtnClicked() {
    engine().time().setTimeScale(1.0f);
    engine().destroy(gameObject());
}
