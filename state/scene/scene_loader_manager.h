#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/canvas/canvas.h"

// The "Loader" scene: frees what no scene holds any more, reloads the current car's values,
// fills its bar over three seconds of game time and then loads the stored target once.
//
// Callers store the target in sceneNameToLoad, restore time scale 1 and load "Loader".
class SceneLoaderManager : public engine::Component {
  public:
    // Target of the next pass through "Loader"; empty until a caller stores one. It keeps its
    // last value for the process.
    static inline std::optional<std::string> sceneNameToLoad;

    static constexpr float kFillSeconds = 3.0f;

    engine::Handle<engine::Image> LoadingBarFill;

    void Start() override;
    void Update() override;

    static void ResetStatics() { sceneNameToLoad.reset(); }

    // What every exit of a scene does: stores target, restores time scale 1 unless told not
    // to, and loads "Loader".
    static void LoadThroughLoader(engine::Engine& engine, const std::string& target,
                                  bool restoreTime = true);

    // The scene this pass will load: the stored target, or "MainMenuGarage" (with a logged
    // error) when none is stored, it is not in the build or it is "Loader" itself.
    std::string ResolveTarget() const;
    bool loadRequested() const { return loadRequested_; }

  private:
    std::string target_;
    float startFill_ = 0;
    float elapsed_ = 0;
    bool filling_ = false;
    bool loadRequested_ = false;
};
