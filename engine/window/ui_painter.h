#pragma once

#include <memory>
#include <string_view>

#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vector2.h"
#include "engine/window/window_look.h"

namespace engine {
class Engine;
class Input;
class Texture;
}  // namespace engine

namespace engine::window {

// Where the UI painter sends what it draws, in layout pixels (origin bottom left).
struct UiSink {
    virtual ~UiSink() = default;
    virtual void rect(const Rect& area, const Color& color) = 0;
    // Text `size` pixels high, centred in the area.
    virtual void text(std::string_view text, const Rect& area, float size, const Color& color) = 0;
    // A soft round glow fading out from its centre.
    virtual void glow(const Vector2& centre, float radius, const Color& color) = 0;
    // A picture's part `uv` (fractions of the texture, origin bottom left) tinted by the
    // colour; a sink that draws no pictures draws the tinted rectangle.
    virtual void image(const Rect& area, const std::shared_ptr<Texture>& texture, const Rect& uv,
                       const Color& color) {
        (void)texture;
        (void)uv;
        rect(area, color);
    }
};

// Paints the toolkit's widgets (by depth, scene order on ties) and then the canvases (by
// sorting order, each in hierarchy order so later siblings lie on top) into the sink. Inactive
// objects and disabled graphics draw nothing; canvas group and panel alphas multiply what is
// below them; images and sprites show their texture (a render texture shows what its camera
// drew); a filled image draws its fill amount from the left; a slider without an image
// draws its track and fill; a held button shows its pressed tint and a non-interactable
// control fades.
void paintUi(Engine& engine, const Input& input, const WindowLook& look, UiSink& sink);

// Each active lens flare in front of the main camera as a glow at its place on the screen,
// sized and faded by its brightness (0 shows nothing).
void paintLensFlares(Engine& engine, const WindowLook& look, UiSink& sink);

}  // namespace engine::window
