#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine_system.h"
#include "engine/window/desktop_window.h"
#include "engine/window/scene_renderer.h"
#include "engine/window/window_look.h"

namespace engine {
class Engine;
}

namespace engine::window {

class DesktopAudio;
class DesktopInput;
class UiBatch;

// The desktop front end of one engine: a window that shows each frame (3D scene, then the UI,
// then the F3 overlay), takes the mouse, keyboard and controllers, and plays the audio.
// Interactive, it draws, presents and reads events at the end of every frame and sizes the
// engine's screen to the window through the canvas scaler. Otherwise (screenshots of a
// headless run) the window stays hidden, the engine's screen is left as it is, and a frame is
// drawn only when a screenshot asks.
class WindowSystem : public EngineSystem {
  public:
    // Empty with the reason in `error` when no window can be opened.
    static std::shared_ptr<WindowSystem> open(Engine& engine, const WindowOptions& options,
                                              bool interactive, std::string& error);
    ~WindowSystem() override;

    void onPhysicsStep(float fixedDt) override;
    void onEndOfFrame() override;
    void onShutdown() override;

    // Draws the current frame and writes it to a PNG file.
    bool screenshot(const std::filesystem::path& file, std::string& error);
    // Draws the current frame into the back buffer (no present).
    void drawFrame();

    bool quitRequested() const;
    bool overlayVisible() const { return overlay_; }
    const DrawStats& lastStats() const { return stats_; }
    // The main camera's view-projection of the last frame drawn.
    const Mat4& viewProjection() const { return scene_->viewProjection(); }
    DesktopWindow& window() { return *window_; }
    int frameRateCap() const;

  private:
    WindowSystem(Engine& engine, std::unique_ptr<DesktopWindow> window, bool interactive);
    Vector2 layoutSize() const;
    void drawOverlay();

    Engine& engine_;
    std::unique_ptr<DesktopWindow> window_;
    bool interactive_;
    WindowLook look_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiBatch> ui_;
    std::unique_ptr<DesktopInput> input_;
    std::unique_ptr<DesktopAudio> audio_;
    DrawStats stats_;
    bool overlay_ = false;
    int stepsThisFrame_ = 0, stepsLastFrame_ = 0;
    std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();
    float frameMs_ = 0.0f;
};

// The engine's window system, if one was opened.
WindowSystem* findWindow(Engine& engine);

}  // namespace engine::window
