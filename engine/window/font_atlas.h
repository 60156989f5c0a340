#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/rect.h"

namespace engine::window {

// Printable ASCII baked once into a one-channel bitmap with stb_truetype. The bottom rows of
// the bitmap are left solid white, so plain rectangles draw from the same texture as text, and
// a soft round glow sits above them for lens flares.
class FontAtlas {
  public:
    struct Quad {
        Rect screen;  // pixels, origin top left of the text's baseline start
        float u0, v0, u1, v1;
    };

    // An empty atlas (no glyphs, measures zero) when the font cannot be read; `error` says why.
    FontAtlas(const std::filesystem::path& ttf, float bakePixels, std::string& error);

    bool hasGlyphs() const { return !glyphs_.empty(); }
    int width() const { return kWidth; }
    int height() const { return kHeight; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    // Texture coordinates of a white texel.
    float whiteU() const { return 0.5f / kWidth; }
    float whiteV() const { return (kHeight - 1.5f) / kHeight; }

    // Texture area of the glow: u0, v0, u1, v1.
    std::array<float, 4> glowArea() const {
        return {0.0f, static_cast<float>(kHeight - kWhiteRows - kGlowSize) / kHeight,
                static_cast<float>(kGlowSize) / kWidth,
                static_cast<float>(kHeight - kWhiteRows) / kHeight};
    }

    // Width in pixels of the text drawn `pixelSize` high.
    float measure(std::string_view text, float pixelSize) const;
    // Quads for the text drawn `pixelSize` high with its baseline starting at (x, y), y down.
    std::vector<Quad> layout(std::string_view text, float pixelSize, float x, float y) const;
    // Distance from the baseline to the top of a capital, as a fraction of the size.
    float ascent() const { return ascent_; }

  private:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 512;
    static constexpr int kWhiteRows = 4;
    static constexpr int kGlowSize = 64;
    static constexpr int kFirst = 32;
    static constexpr int kCount = 95;

    struct Glyph {
        float x0, y0, x1, y1;  // bitmap area
        float xoff, yoff, xadvance;
    };
    std::vector<unsigned char> pixels_;
    std::vector<Glyph> glyphs_;
    float bakePixels_ = 1.0f;
    float ascent_ = 0.75f;
};

// Text without rich-text tags ("<b>", "<color=#fff>" and their ends).
std::string stripRichText(std::string_view text);

// The lines of a text broken at "\n" (a "\r" before it dropped); one empty line for "".
std::vector<std::string_view> splitLines(std::string_view text);

// Distance between the baselines of two lines, as a fraction of the size.
inline constexpr float kLineSpacing = 1.2f;

}  // namespace engine::window
