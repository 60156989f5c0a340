#pragma once

#include <string_view>

#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vector2.h"
#include "engine/window/window_look.h"

namespace engine {
class Engine;
class Input;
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
};

// Paints the toolkit's widgets (by depth, scene order on ties) and then the canvases (by
// sorting order, each in hierarchy order so later siblings lie on top) into the sink. Inactive
// objects and disabled graphics draw nothing; canvas group and panel alphas multiply what is
// below them; a filled image draws its fill amount from the left; a slider without an image
// draws its track and fill; a held button shows its pressed tint and a non-interactable
// control fades.
void paintUi(Engine& engine, const Input& input, const WindowLook& look, UiSink& sink);

// Each active lens flare in front of the main camera as a glow at its place on the screen,
// sized and faded by its brightness (0 shows nothing).
void paintLensFlares(Engine& engine, const WindowLook& look, UiSink& sink);

}  // namespace engine::window
