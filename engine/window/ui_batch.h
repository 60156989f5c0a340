#pragma once

#include <vector>

#include "engine/base/math/vector2.h"
#include "engine/window/font_atlas.h"
#include "engine/window/gl_program.h"
#include "engine/window/scene_renderer.h"
#include "engine/window/texture_cache.h"
#include "engine/window/ui_painter.h"

namespace engine::window {

// Collects rectangles, text and pictures in layout pixels and draws them blended, in the order
// they came: one draw call for each run of quads on the same texture (the font atlas holds
// the text, the plain rectangles and the glows). Needs a current GL 3.3 context.
class UiBatch : public UiSink {
  public:
    // A font that cannot be read leaves text undrawn; `error` says why.
    UiBatch(const WindowLook& look, TextureCache& textures, std::string& error);
    ~UiBatch() override;
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    void rect(const Rect& area, const Color& color) override;
    void text(std::string_view text, const Rect& area, float size, const Color& color) override;
    void glow(const Vector2& centre, float radius, const Color& color) override;
    void image(const Rect& area, const std::shared_ptr<Texture>& texture, const Rect& uv,
               const Color& color) override;
    // Text with its first line's top left corner at `topLeft`.
    void textAt(std::string_view text, const Vector2& topLeft, float size, const Color& color);

    // Draws what was collected onto a viewport whose layout is `layout` pixels, then empties.
    void flush(const Vector2& viewportPixels, const Vector2& layout, DrawStats& stats);

  private:
    void quad(const Rect& area, float u0, float v0, float u1, float v1, const Color& color);

    struct Run {
        unsigned texture;   // 0: the font atlas
        std::size_t first;  // vertex
    };
    void useTexture(unsigned texture);

    FontAtlas font_;
    TextureCache& textures_;
    GlProgram program_;
    int projAt_, atlasAt_, pictureAt_;
    unsigned vao_ = 0, vbo_ = 0, texture_ = 0;
    std::vector<float> vertices_;  // x, y, u, v, r, g, b, a
    std::vector<Run> runs_;
};

}  // namespace engine::window
