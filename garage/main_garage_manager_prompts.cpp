// The garage's message, warning and career boxes, and the enjoy and follow prompt chains. None of
// the chains opens a web page or a store.
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "state/the_manager.h"

namespace {

// Small but not zero. OpenMessage gives the pivot this scale before it activates the parent, so
// the box does not show at full size before ScaleTweener takes over.
constexpr float kMessageEntryScale = 0.01f;
constexpr const char* kCareerCreatedMessage =
    "  This is your test car to help you start driving. Complete the available challenges and "
    "drive to the Car Shop to buy your first car. Good luck!";

// Sets the object's own toolkit alpha: its widget's, else its panel's.
void SetOwnAlpha(engine::GameObject& object, float alpha) {
    // A widget is preferred over a panel, and an object with neither is left unchanged.
    if (auto widget = object.component<engine::UiWidget>()) {
        widget->setAlpha(alpha);
    } else if (auto panel = object.component<engine::UiPanel>()) {
        panel->alpha = alpha;
    }
}

}  // namespace

void MainGarageManager::OpenMessage(std::string message) {
    garage_ui::SetText(messageLabel, std::move(message));
    engine::GameObject* pivot = messagePivot.get();
    if (pivot) {
        pivot->transform().setLocalScale(
            {kMessageEntryScale, kMessageEntryScale, kMessageEntryScale});
    }
    if (engine::GameObject* parent = messageParent.get()) {
        parent->SetActive(true);
        // CloseMessage hands this same object to AlphaTweener, so the alpha is put back to full
        // here instead of relying on what an earlier close left behind.
        SetOwnAlpha(*parent, 1.0f);
    }
    if (pivot) {
        TheManager::ScaleTweener(*pivot);
    }
}

// Only starts the alpha tween; the box stays active until DisableMessage switches it off.
void MainGarageManager::CloseMessage() {
    if (engine::GameObject* parent = messageParent.get()) {
        TheManager::AlphaTweener(*parent);
    }
}

void MainGarageManager::DisableMessage() {
    garage_ui::SetActive(messageParent, false);
}

// Here the parent itself is scaled, where OpenMessage scales a separate pivot. A missing parent
// still lets the label text be set.
void MainGarageManager::MainWarning(std::string warningMessage) {
    engine::GameObject* parent = mainWarningParent.get();
    if (parent) {
        parent->SetActive(true);
    }
    garage_ui::SetText(mainWarningLabel, std::move(warningMessage));
    if (parent) {
        TheManager::ScaleTweener(*parent);
    }
}

// Replaces the career panel with the welcome message. DisableCareerCreatedParent hides the same
// panel without opening a message.
void MainGarageManager::CloseCareerCreatedParent() {
    OpenMessage(kCareerCreatedMessage);
    garage_ui::SetActive(newCareerCreatedParent, false);
}

void MainGarageManager::DisableCareerCreatedParent() {
    garage_ui::SetActive(newCareerCreatedParent, false);
}

// Swaps one card of a prompt chain for the next. The alpha goes to 0 before the card is activated,
// so it cannot flash up opaque. The old card is hidden even when the new one is unset.
void MainGarageManager::ShowPromptCard(const Object& shown, const Object& hidden) {
    if (engine::GameObject* card = shown.get()) {
        SetOwnAlpha(*card, 0.0f);
        TheManager::AlphaTweener(*card);
        card->SetActive(true);
        TheManager::PositionTweener(*card);
    }
    garage_ui::SetActive(hidden, false);
}

void MainGarageManager::EnyingButton() {
    ShowPromptCard(enyingPivot, askForEnyingPivot);
}

void MainGarageManager::NotEnyingButton() {
    ShowPromptCard(notEnyingPivot, askForEnyingPivot);
}

// Both answers, this one and NoReviewButton, lead to the same follow card.
void MainGarageManager::ReviewButton() {
    ShowPromptCard(enyingFollowPivot, enyingPivot);
}

void MainGarageManager::NoReviewButton() {
    ShowPromptCard(enyingFollowPivot, enyingPivot);
}

void MainGarageManager::OpenFacebookFromWindow() {
    ShowPromptCard(thanksForEnyingPivot, enyingFollowPivot);
}

void MainGarageManager::OpenTwitterFromWindow() {
    ShowPromptCard(thanksForEnyingPivot, enyingFollowPivot);
}

void MainGarageManager::OpenFacebookFromWindowAsk() {
    ShowPromptCard(thanksForFollowingPivot, askForFollowingPivot);
}

void MainGarageManager::OpenTwitterFromWindowAsk() {
    ShowPromptCard(thanksForFollowingPivot, askForFollowingPivot);
}

// Opens the follow chain: the parent fades in as a whole while the pivot inside it is moved. No
// card is hidden, unlike in ShowPromptCard.
void MainGarageManager::AskForFollowing() {
    if (engine::GameObject* parent = askForFollowingParent.get()) {
        SetOwnAlpha(*parent, 0.0f);
        TheManager::AlphaTweener(*parent);
        parent->SetActive(true);
    }
    if (engine::GameObject* pivot = askForFollowingPivot.get()) {
        TheManager::PositionTweener(*pivot);
    }
}

// The blur effect is shared with the follow chain, which switches it off in the same way. An unset
// blur does not stop the prompt from closing.
void MainGarageManager::DisableEnyingAsk() {
    if (engine::BlurEffect* blur = blurEffect.get()) {
        blur->setEnabled(false);
    }
    garage_ui::SetActive(askForEnyingParent, false);
}

void MainGarageManager::DisableFollowAsk() {
    if (engine::BlurEffect* blur = blurEffect.get()) {
        blur->setEnabled(false);
    }
    garage_ui::SetActive(askForFollowingParent, false);
}
