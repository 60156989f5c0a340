#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// A scene load in progress. Progress climbs to 0.9 over a set number of frames and stays there
// while activation is held back; once allowed, the scene activates at the end of that frame,
// then isDone() is true and progress 1.
class SceneLoad {
  public:
    const std::string& sceneName() const { return name_; }
    int buildIndex() const { return index_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowActivation() const { return allowActivation_; }
    void setAllowActivation(bool allow) { allowActivation_ = allow; }
    // A later load replaced this one before it activated.
    bool cancelled() const { return cancelled_; }

  private:
    friend class Scenes;
    std::string name_;
    int index_ = -1;
    float progress_ = 0.0f;
    int framesLoading_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    bool cancelled_ = false;
};

// The build list and the active scene. Loads take effect at the end of the frame: every object
// not kept across loads gets OnDisable and OnDestroy and its handles die, then the new scene's
// objects are built and run Awake and OnEnable in execution order; they start next frame.
// A name or index that is not in the build logs an error and changes nothing.
class Scenes {
  public:
    using ChangeListener = std::function<void(const std::string& name, int buildIndex)>;

    Scenes(Engine& engine, std::vector<std::string> buildList);
    Scenes(const Scenes&) = delete;
    Scenes& operator=(const Scenes&) = delete;

    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCount() const { return static_cast<int>(buildList_.size()); }
    // -1 when not in the build.
    int buildIndexOf(std::string_view name) const;

    // Empty / -1 before the first load.
    const std::string& activeName() const { return activeName_; }
    int activeIndex() const { return activeIndex_; }

    // Queues a load for the end of this frame (the last request of a frame wins, and it
    // cancels a pending asynchronous load). False when the scene is not in the build.
    bool load(std::string_view name);
    bool load(int buildIndex);
    // Empty when the scene is not in the build.
    std::shared_ptr<SceneLoad> loadAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadAsync(int buildIndex);

    // Frames an asynchronous load takes to reach 0.9 (default 3, at least 1).
    int asyncFrames() const { return asyncFrames_; }
    void setAsyncFrames(int frames);

    // Called after each scene change with the new active scene.
    void addChangeListener(ChangeListener listener);
    // Scenes activated so far.
    int loadCount() const { return loadCount_; }

    // --- driven by the engine ---
    // Loads a scene at once (the first scene at boot). False when not in the build.
    bool loadNow(int buildIndex);
    // End of frame: advances an asynchronous load, then performs a due load.
    void endOfFrame();
    bool hasPendingLoad() const { return pendingIndex_ >= 0 || pendingAsync_ != nullptr; }

  private:
    void activate(int buildIndex);
    bool checkIndex(int buildIndex, std::string_view what) const;

    Engine& engine_;
    std::vector<std::string> buildList_;
    std::string activeName_;
    int activeIndex_ = -1;
    int pendingIndex_ = -1;
    std::shared_ptr<SceneLoad> pendingAsync_;
    int asyncFrames_ = 3;
    int loadCount_ = 0;
    std::vector<ChangeListener> listeners_;
};

}  // namespace engine
