#pragma once

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/canvas/canvas.h"
#include "state/prefs/pref_keys.h"

namespace engine {
class Tween;
}

// The other splash of the first scene: an image fills over SplashTime seconds with a
// "LOADING n%" label, the first launch is recorded under "IsFirstTimeOpen", then build index 1
// loads in the background.
class Splash_Manager : public engine::Component {
  public:
    engine::Handle<engine::Image> FillBar;
    engine::Handle<engine::Text> ProgressText;
    float SplashTime = 0;

    void Start() override;
    void OnDestroy() override;

    // "LOADING " + the fill in percent, rounded half to even, + "%".
    static std::string ProgressLabel(float fill);

  private:
    static constexpr std::string_view FirstTimeOpen = PrefKeys::IsFirstTimeOpen.text;

    void ShowProgress();
    void Finish();

    float fill_ = 0;
    std::weak_ptr<engine::Tween> tween_;
};
