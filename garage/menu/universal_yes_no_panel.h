#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Game::UI {

// A yes/no dialog with an optional header. One dialog serves every question of its scene: a
// new question replaces the texts and actions of the one shown.
class UniversalYesNoPanel : public engine::Component {
  public:
    // The last dialog created; no duplicate test.
    static inline engine::Handle<UniversalYesNoPanel> Instance;

    engine::Handle<engine::GameObject> Content;
    engine::Handle<engine::GameObject> HeaderContent;
    engine::Handle<engine::Text> HeaderText;
    engine::Handle<engine::Text> MessageText;
    engine::Handle<engine::Button> YesButton;
    std::function<void()> currentYesAction;
    std::function<void()> currentNoAction;

    void Awake() override;

    // The header is shown exactly when one is given; an empty text still counts as one.
    void DisplayOffer(const std::optional<std::string>& header, const std::string& message,
                      std::function<void()> onYesAction, std::function<void()> onNoAction,
                      bool disableYesBitton);
    // No header, no answer to "no", the yes button enabled.
    void DisplayOffer(const std::string& message, std::function<void()> onYesAction);

    // The dialog stays shown after "yes": the callers' answers move on by themselves.
    void YesClick();
    void NoClick();
    void HidePanel();

    bool hasYesAction() const { return static_cast<bool>(currentYesAction); }
    bool hasNoAction() const { return static_cast<bool>(currentNoAction); }

    static void ResetStatics() { Instance.reset(); }
};

}  // namespace Game::UI
