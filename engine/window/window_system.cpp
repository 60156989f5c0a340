/*
 * Runs the desktop window from the engine's system hooks. open creates the window, builds the
 * system around it and registers it; from then on an interactive system draws, presents, updates
 * audio, reads events and refreshes the engine's screen size at each end of frame, in that order.
 * drawFrame is shared with screenshot and layers the scene, flares, UI and overlay before one
 * flush of the UI batch. Without interaction there are no input or audio objects, so code using
 * them depends on that flag or a null check.
 */
#include "engine/window/window_system.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/media/media.h"
#include "engine/window/canvas_scaler.h"
#include "engine/window/desktop_audio.h"
#include "engine/window/desktop_input.h"
#include "engine/window/screenshot.h"
#include "engine/window/ui_batch.h"
#include "engine/window/ui_painter.h"

namespace engine::window {
namespace {

CanvasScaler scalerOf(const WindowLook& look) {
    return CanvasScaler({look.referenceWidth, look.referenceHeight}, look.matchWidthOrHeight);
}

}  // namespace

std::shared_ptr<WindowSystem> WindowSystem::open(Engine& engine, const WindowOptions& options,
                                                 bool interactive, std::string& error) {
    WindowOptions opened = options;
    // A non-interactive window is hidden whatever the options say.
    opened.hidden = opened.hidden || !interactive;
    auto window = DesktopWindow::open(opened, error);
    if (!window) {
        return nullptr;
    }
    std::shared_ptr<WindowSystem> system;
    try {
        // The constructor is private, which rules out std::make_shared. If it throws an
        // EngineError, the window it was handed is released and the message goes to the caller.
        system.reset(new WindowSystem(engine, std::move(window), interactive));
    } catch (const EngineError& e) {
        error = e.what();
        return nullptr;
    }
    // Registered only once fully built, so no hook can reach a half-made system.
    engine.addSystem(system);
    return system;
}

WindowSystem::WindowSystem(Engine& engine, std::unique_ptr<DesktopWindow> window, bool interactive)
    : engine_(engine), window_(std::move(window)), interactive_(interactive) {
    const std::filesystem::path content = engine_.config().contentDir;
    look_ = loadWindowLook(content / "window" / "look.json", engine_.log());
    // The cache comes before the scene renderer and the UI batch because both are built on it.
    textures_ = std::make_unique<TextureCache>(content, engine_.log());
    scene_ = std::make_unique<SceneRenderer>(look_, *textures_);
    std::string fontError;
    // A font problem isn't fatal: it is logged and the window opens without labels.
    ui_ = std::make_unique<UiBatch>(look_, *textures_, fontError);
    if (!fontError.empty()) {
        engine_.log().error("Window text: " + fontError + "; labels are not drawn.");
    }
    if (interactive_) {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        input_ = std::make_unique<DesktopInput>(
            engine_, loadInputBindings(content / "window" / "input.json", engine_.log()),
            scalerOf(look_));
        audio_ = std::make_unique<DesktopAudio>(engine_, content);
        // Sets the layout size before the first frame, as onEndOfFrame does so only after drawing.
        const Vector2 layout = scalerOf(look_).layoutSize(window_->pixelSize());
        engine_.screen().width = static_cast<int>(layout.x);
        engine_.screen().height = static_cast<int>(layout.y);
    }
}

WindowSystem::~WindowSystem() {
    // Releases users before what they use: the UI batch and scene renderer before their textures,
    // and the window after everything that draws in it. The controller subsystem closes last,
    // matching its start in the constructor.
    input_.reset();
    audio_.reset();
    ui_.reset();
    scene_.reset();
    textures_.reset();
    window_.reset();
    if (interactive_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

WindowSystem* findWindow(Engine& engine) {
    return engine.findSystem<WindowSystem>();
}

bool WindowSystem::quitRequested() const {
    return input_ && input_->quitRequested();
}

int WindowSystem::frameRateCap() const {
    const int target = engine_.time().targetFrameRate();
    // A target of zero or less counts as unset and falls back to the look's cap.
    return target > 0 ? target : look_.frameRateCap;
}

void WindowSystem::onPhysicsStep(float) {
    ++stepsThisFrame_;
}

Vector2 WindowSystem::layoutSize() const {
    return {static_cast<float>(engine_.screen().width),
            static_cast<float>(engine_.screen().height)};
}

void WindowSystem::drawFrame() {
    stats_ = {};
    const Vector2 pixels = window_->pixelSize();
    const Media* media = findMedia(engine_);
    // Without Media the top level 2 applies, which also turns multisampling on where the window
    // has it.
    const int quality = media ? media->qualityLevel() : 2;
    // Anti-aliasing belongs to the top quality level: the software renderer pays for every
    // sample.
    if (window_->multisampled()) {
        (quality >= 2 ? glEnable : glDisable)(GL_MULTISAMPLE);
    }
    scene_->draw(engine_, pixels, quality, stats_);
    paintLensFlares(engine_, look_, *ui_);
    // The UI needs Media's input for pressed buttons, so without Media only the scene and the
    // flares are drawn.
    if (Media* m = findMedia(engine_)) {
        paintUi(engine_, m->input(), look_, *ui_);
    }
    if (overlay_) {
        drawOverlay();
    }
    ui_->flush(pixels, layoutSize(), stats_);
}

void WindowSystem::drawOverlay() {
    const Vector2 layout = layoutSize();
    char lines[4][64];
    std::snprintf(lines[0], sizeof(lines[0]), "frame %.2f ms", static_cast<double>(frameMs_));
    std::snprintf(lines[1], sizeof(lines[1]), "physics steps %d", stepsLastFrame_);
    // Read before flush receives stats_, so these counts can't include anything the flush adds.
    std::snprintf(lines[2], sizeof(lines[2]), "draw calls %d", stats_.drawCalls);
    std::snprintf(lines[3], sizeof(lines[3]), "triangles %ld", stats_.triangles);
    // Sizes follow the layout height: at 1080 a line is 36 units high and the backdrop 432 by
    // 165.6, in the top left corner. Since y grows upwards, each further line is 39.6 units lower.
    const float size = layout.y / 30.0f;
    ui_->rect(Rect(0, layout.y - size * 4.6f, size * 12.0f, size * 4.6f), Color(0, 0, 0, 0.55f));
    for (int i = 0; i < 4; ++i) {
        ui_->textAt(lines[i], {size * 0.4f, layout.y - size * 0.3f - size * 1.1f * i}, size,
                    look_.overlayText);
    }
}

void WindowSystem::onEndOfFrame() {
    const auto now = std::chrono::steady_clock::now();
    // Measures from one end of frame to the next, so it includes the previous frame's drawing and
    // swap.
    frameMs_ = std::chrono::duration<float, std::milli>(now - lastFrame_).count();
    lastFrame_ = now;
    stepsLastFrame_ = stepsThisFrame_;
    stepsThisFrame_ = 0;
    if (!interactive_) {
        return;
    }
    drawFrame();
    window_->swap();
    if (audio_) {
        audio_->update();
    }
    // Events read now reach the engine at the next frame's input step.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        input_->handle(event, window_->pixelSize());
    }
    // This frame is already presented, so the toggle shows from the next one.
    if (input_->takeOverlayToggle()) {
        overlay_ = !overlay_;
    }
    // Computed after the events, so a resize among them counts for the next frame's layout.
    const Vector2 layout = scalerOf(look_).layoutSize(window_->pixelSize());
    engine_.screen().width = static_cast<int>(layout.x);
    engine_.screen().height = static_cast<int>(layout.y);
}

void WindowSystem::onShutdown() {
    // Audio stops at engine shutdown, which may come before destruction; onEndOfFrame therefore
    // tests audio_ first.
    audio_.reset();
}

bool WindowSystem::screenshot(const std::filesystem::path& file, std::string& error) {
    drawFrame();
    const Vector2 pixels = window_->pixelSize();
    // Has to come before the swap, after which the back buffer's contents are undefined.
    const Picture picture = readFrame(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    if (interactive_) {
        window_->swap();
    }
    return writePng(picture, file, error);
}

}  // namespace engine::window
