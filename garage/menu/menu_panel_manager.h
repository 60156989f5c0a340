#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// Switches the main menu's animated panels, one open at a time, and keeps the one-time
// profile panel and the fake loading panel.
class MenuPanelManager : public engine::Component {
  public:
    // The animators' bool parameter of an open panel.
    static constexpr std::string_view AnimKey = "Open";

    engine::Handle<engine::Animator> FirstOpen;
    engine::Handle<engine::GameObject> ProfilePanel;
    engine::Handle<engine::GameObject> FakeLoading;

    void Start() override;

    void OpenPanel(engine::Handle<engine::Animator> panel);
    // Pressing the open panel's button again goes back to FirstOpen.
    void SwitchPanel(engine::Handle<engine::Animator> panel);
    engine::Handle<engine::Animator> GetCurrentPanel() const { return _currentPanelAnimator; }
    void ProfilePanelOff();
    // Hides FakeLoading after that many seconds of game time.
    void Fake_Loading_Off(int seconds);
    void Fake_Load_Off();
    // A new game keeps the saves: what it would reset is not decided.
    void ResetSaves() {}
    void ExitApplication();

  private:
    void Close(engine::Animator& panel);
    void Show(engine::Animator& panel);
    void PlayClick();

    engine::Handle<engine::Animator> _currentPanelAnimator;
};
