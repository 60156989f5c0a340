#pragma once

#include <memory>
#include <string>

#include "engine/base/math/vector2.h"

struct SDL_Window;

namespace engine::window {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // A window nobody sees (screenshots of a headless run under a virtual display).
    bool hidden = false;
    bool vsync = true;
    // Samples per pixel of the screen's anti-aliasing; a driver without them gets a plain
    // screen. 0 or 1: none.
    int multisamples = 4;
    std::string title = "driftyard";
};

// One SDL window with an OpenGL 3.3 core context, current on the thread that opened it.
class DesktopWindow {
  public:
    // Empty with the reason in `error` when there is no display or no GL 3.3.
    static std::unique_ptr<DesktopWindow> open(const WindowOptions& options, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The drawable size in pixels.
    Vector2 pixelSize() const;
    void setSize(int width, int height);
    void swap();
    bool vsync() const { return vsync_; }
    // Whether the screen has the multisample buffers anti-aliasing draws into.
    bool multisampled() const { return multisampled_; }
    SDL_Window* sdl() const { return window_; }

  private:
    DesktopWindow(SDL_Window* window, void* context, bool vsync, bool multisampled)
        : window_(window), context_(context), vsync_(vsync), multisampled_(multisampled) {}

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool multisampled_ = false;
};

// True when a window could be opened: an X11 or Wayland display is named.
bool displayAvailable();

}  // namespace engine::window
