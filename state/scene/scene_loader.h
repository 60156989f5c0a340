#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/media/canvas/canvas.h"

namespace engine {
class SceneLoad;
}

// Loads "Menu" or "MainMenuGarage" in the background with activation held back. In timed
// mode (isGamePlay) a percentage runs over Duration seconds of game time and the scene
// activates once that time is up; in button mode it waits for ActivateScene.
class SceneLoader : public engine::Component {
  public:
    enum class SceneName { Menu = 0, MainMenuGarage = 1 };

    engine::Handle<engine::Text> m_Text;
    engine::Handle<engine::Slider> loadingSlider;
    float Duration = 3;
    float current = 0;
    bool startLoading = false;
    bool isGamePlay = false;
    SceneName sceneName = SceneName::Menu;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Bound to a button: lets a button-mode load activate.
    void ActivateScene() { startLoading = true; }
    engine::Routine LoadingRoutine();

    static std::string SceneNameText(SceneName name);
    // The percentage shown with at least three digits, rounded to a whole number: 99.9 shows
    // "100%", 50 shows "050%".
    static std::string PercentLabel(float percent);

    bool isLoading() const { return isLoading_; }
    const std::shared_ptr<engine::SceneLoad>& load() const { return load_; }

  private:
    float total_ = 100;
    double loadingStartTime_ = 0;
    bool isLoading_ = false;
    std::shared_ptr<engine::SceneLoad> load_;
};
