/*
 * Opens the window in steps that can each fail, undoing the earlier ones before returning the
 * reason, so a DesktopWindow object exists only with a working window and context. Multisampling
 * is tried first and dropped when the driver refuses it or renders in software. The object then
 * owns the window, the context and one use of SDL's video subsystem, and its vsync and multisample
 * flags tell what was obtained, not what was asked for.
 */
#include "engine/window/desktop_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

namespace engine::window {
namespace {

// Asks the driver for its name, so a context must be current. Without a name the answer is false.
bool softwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name != nullptr ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "SWR"}) {
        if (renderer.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowOptions& options,
                                                   std::string& error) {
    if (!displayAvailable()) {
        error = "no display found (DISPLAY and WAYLAND_DISPLAY are unset)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before the loop below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // First with the multisample buffers, then (a driver without them) a plain screen.
    bool multisampled = options.multisamples > 1;
    // Runs at most twice, since the second round has multisampled false and leaves whatever the
    // outcome. With 4 samples on llvmpipe, the first round makes a context, recognises the
    // renderer and tears it down; the second keeps the plain one.
    for (;;) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisampled ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisampled ? options.multisamples : 0);
        // The window is created anew for each try because its pixel format, samples included, is
        // fixed at creation.
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (!multisampled || (context != nullptr && !softwareRenderer())) {
            break;
        }
        // A software renderer pays for every sample, resolving even when anti-aliasing is
        // switched off: it gets the plain screen.
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        multisampled = false;
    }
    if (window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (context == nullptr) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (multisampled) {
        int buffers = 0;
        // A driver may hand out a context with fewer samples than requested, so the flag follows
        // what the context reports.
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
        multisampled = buffers > 0;
    }
    // Vsync counts as on only when the driver accepts the interval. Otherwise the interval is set
    // to 0 explicitly, as the driver's default may be to wait.
    const bool vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(window, context, vsync, multisampled));
}

// Goes in reverse order of creation; the context is deleted while its window still exists.
DesktopWindow::~DesktopWindow() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On a high-density display this can be larger than the window size, so viewports should use this
// value. setSize() takes window units instead.
Vector2 DesktopWindow::pixelSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void DesktopWindow::setSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

void DesktopWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine::window
