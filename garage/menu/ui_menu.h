#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

class MenuPanelManager;

namespace Game::UI {

// The main menu's step flow: avatar, flag, profile, difficulty, character, mode, weather and
// track (or flag straight to play), each step behind a five-second loading panel with a medium
// rectangle; and the play, new-game, quit, settings and privacy buttons.
class UIMenu : public engine::Component {
  public:
    // Real seconds of the loading panel between two steps.
    static constexpr float kStepLoadingSeconds = 5.0f;

    engine::Handle<MenuPanelManager> PanelManager;
    engine::Handle<engine::GameObject> LoadingPanel;
    engine::Handle<engine::GameObject> LoadingPanelMrec;
    engine::Handle<engine::GameObject> PlayPanel;
    engine::Handle<engine::GameObject> AvatarPanel;
    engine::Handle<engine::GameObject> FlagPanel;
    engine::Handle<engine::GameObject> ProfilePanel;
    engine::Handle<engine::GameObject> DifficultyPanel;
    engine::Handle<engine::GameObject> CharacterPanel;
    engine::Handle<engine::GameObject> ModePanel;
    engine::Handle<engine::GameObject> WeatherPanel;
    engine::Handle<engine::GameObject> TrackPanel;
    engine::Handle<engine::GameObject> Background1;
    std::string pplink;
    std::vector<engine::Handle<engine::GameObject>> allImmersive;  // the menu leaves them be

    void Start() override;

    void PlayButtonClicked();
    void StartNewGame();
    void CloseApplication();
    // Shows a hidden panel (with its medium rectangle) or hides a shown one.
    void settingsButton(engine::Handle<engine::GameObject> panel);
    void OpenPrivacyLink();
    void OpenMoreapps() {}
    void rateUsApp() {}

    void ShowFlagPanel();
    void ShowProfilePanel();
    void ShowDifficultyPanel();
    void ShowCharacterSelectionPanel();
    void ShowPlayPanel();
    void ShowModePanel();
    void ShowWeatherPanel();
    void ShowTrackPanel();

    // The loading panel between steps; onComplete runs after kStepLoadingSeconds of real time,
    // while the game is paused too. Several loadings may run at once, each with its own end.
    void ShowLoadingWithMrec(std::function<void()> onComplete, bool withMrec);

  private:
    // A step's loading, at whose end the menu goes from one panel to the next (hiding the
    // medium rectangle once more first, when told), then runs `then`.
    void ShowStepAfterLoading(const engine::Handle<engine::GameObject>& from,
                              const engine::Handle<engine::GameObject>& to,
                              std::function<void()> then = {}, bool hideMrecFirst = false);
};

}  // namespace Game::UI
