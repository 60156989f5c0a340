#pragma once

#include <string_view>

#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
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
};

// Paints the toolkit's widgets (by depth, scene order on ties) and then the canvases (by
// sorting order, each in hierarchy order so later siblings lie on top) into the sink. Inactive
// objects and disabled graphics draw nothing; canvas group and panel alphas multiply what is
// below them; a filled image draws its fill amount from the left; a slider without an image
// draws its track and fill; a held button shows its pressed tint and a non-interactable
// control fades.
void paintUi(Engine& engine, const Input& input, const WindowLook& look, UiSink& sink);

}  // namespace engine::window
