/*
 * Shows a question and keeps its two answers until one is clicked. DisplayOffer fills the widgets
 * and stores the actions; a click takes its action out of the member, drops the other one and runs
 * it. Awake has to run first, since callers reach the dialog through Instance.
 */
#include "garage/menu/universal_yes_no_panel.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/media/canvas/canvas.h"
#include "garage/garage_ui.h"

namespace Game::UI {

void UniversalYesNoPanel::Awake() {
    Instance = engine::handleOf(*this);
}

void UniversalYesNoPanel::DisplayOffer(const std::optional<std::string>& header,
                                       const std::string& message,
                                       std::function<void()> onYesAction,
                                       std::function<void()> onNoAction, bool disableYesBitton) {
    garage_ui::SetActive(Content, true);
    // Without a header the old header text stays in its label, hidden along with HeaderContent.
    garage_ui::SetActive(HeaderContent, header.has_value());
    if (header) {
        if (engine::Text* text = HeaderText.get()) {
            text->text = *header;
        }
    }
    if (engine::Text* text = MessageText.get()) {
        text->text = message;
    }
    currentYesAction = std::move(onYesAction);
    currentNoAction = std::move(onNoAction);
    if (engine::Button* yes = YesButton.get()) {
        yes->interactable = !disableYesBitton;
    }
}

void UniversalYesNoPanel::DisplayOffer(const std::string& message,
                                       std::function<void()> onYesAction) {
    DisplayOffer(std::nullopt, message, std::move(onYesAction), {}, false);
}

// The actions are taken out before one runs, so an answer that asks a new question keeps the
// new question's actions.
void UniversalYesNoPanel::YesClick() {
    std::function<void()> yes = std::exchange(currentYesAction, {});
    // Both members are empty before the answer runs, so a repeated click does nothing.
    currentNoAction = {};
    if (yes) {
        yes();
    }
}

void UniversalYesNoPanel::NoClick() {
    std::function<void()> no = std::exchange(currentNoAction, {});
    // Hiding comes before the answer: done afterwards, it would close a question the answer had
    // just opened and erase its actions.
    HidePanel();
    if (no) {
        no();
    }
}

void UniversalYesNoPanel::HidePanel() {
    garage_ui::SetActive(Content, false);
    currentYesAction = {};
    currentNoAction = {};
}

}  // namespace Game::UI
