/*
 * Bakes a font into a one-channel picture once, then turns text into textured rectangles by table
 * lookup. The same picture also holds a solid white patch and a soft round glow in its last rows,
 * kept apart from the glyphs by giving the baker a shorter height. Glyph sizes are stored in baked
 * pixels, and measure() and layout() scale them by the same ratio, so measured and drawn widths
 * agree. If the font file cannot be read, the glyph table stays empty: text then measures 0 and
 * yields no quads. The functions for tags and lines are independent of the atlas.
 */
#include "engine/window/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine::window {

FontAtlas::FontAtlas(const std::filesystem::path& ttf, float bakePixels, std::string& error)
    : pixels_(static_cast<std::size_t>(kWidth * kHeight), 0), bakePixels_(bakePixels) {
    // The patch and the glow are written before the font is read, so they are there even when
    // loading fails. Baking clears only the rows it is given, which end above both.
    for (int row = kHeight - kWhiteRows; row < kHeight; ++row) {
        for (int col = 0; col < 4; ++col) {
            pixels_[static_cast<std::size_t>(row * kWidth + col)] = 255;
        }
    }
    const float half = kGlowSize * 0.5f;
    for (int y = 0; y < kGlowSize; ++y) {
        for (int x = 0; x < kGlowSize; ++x) {
            // Pixel centres are mapped to -1..1 around the middle of the glow. Squaring the
            // falloff softens the rim: halfway out, fall is 0.5 and the pixel 63, and from the
            // full radius on it is 0.
            const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            const int row = kHeight - kWhiteRows - kGlowSize + y;
            pixels_[static_cast<std::size_t>(row * kWidth + x)] =
                static_cast<unsigned char>(255.0f * fall * fall);
        }
    }
    std::ifstream in(ttf, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (file.empty()) {
        error = "cannot read the font " + ttf.string();
        return;
    }
    // A size out of range is replaced by 48, not clamped to the nearer limit: 120 becomes 48, not
    // 96.
    if (bakePixels_ < 8.0f || bakePixels_ > 96.0f) {
        bakePixels_ = 48.0f;
    }
    stbtt_bakedchar baked[kCount];
    const int rows = stbtt_BakeFontBitmap(file.data(), 0, bakePixels_, pixels_.data(), kWidth,
                                          kHeight - kWhiteRows - kGlowSize, kFirst, kCount, baked);
    if (rows == 0) {
        error = "the font " + ttf.string() + " is not a TrueType font";
        return;
    }
    if (rows < 0) {
        error = "the font does not fit its atlas at " + std::to_string(bakePixels_) + " pixels";
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        if (ascent - descent > 0) {
            // TrueType descents are normally negative, so the difference is the full height: 800
            // and -200 give 0.8, the share of a line above the baseline. The check above avoids
            // dividing by zero.
            ascent_ = static_cast<float>(ascent) / static_cast<float>(ascent - descent);
        }
    }
    // Glyphs are stored in character order from kFirst, which lets the lookups use the character
    // minus kFirst as the index.
    glyphs_.reserve(kCount);
    for (const stbtt_bakedchar& c : baked) {
        glyphs_.push_back({static_cast<float>(c.x0), static_cast<float>(c.y0),
                           static_cast<float>(c.x1), static_cast<float>(c.y1), c.xoff, c.yoff,
                           c.xadvance});
    }
}

float FontAtlas::measure(std::string_view text, float pixelSize) const {
    if (glyphs_.empty()) {
        return 0.0f;
    }
    float width = 0.0f;
    for (char ch : text) {
        // The cast keeps bytes above 127 from turning negative. Anything outside the baked range
        // is measured as '?', just as layout() draws it.
        const int index = static_cast<unsigned char>(ch) - kFirst;
        const Glyph& g =
            glyphs_[static_cast<std::size_t>(index >= 0 && index < kCount ? index : '?' - kFirst)];
        width += g.xadvance;
    }
    // Advances are in baked pixels: a sum of 24 baked at 48 becomes 8 at size 16.
    return width * pixelSize / bakePixels_;
}

std::vector<FontAtlas::Quad> FontAtlas::layout(std::string_view text, float pixelSize, float x,
                                               float y) const {
    std::vector<Quad> quads;
    if (glyphs_.empty()) {
        return quads;
    }
    const float s = pixelSize / bakePixels_;
    for (char ch : text) {
        const int index = static_cast<unsigned char>(ch) - kFirst;
        const Glyph& g =
            glyphs_[static_cast<std::size_t>(index >= 0 && index < kCount ? index : '?' - kFirst)];
        // Blank glyphs such as the space get no quad, but the pen still moves on below.
        if (g.x1 > g.x0) {
            quads.push_back(
                {Rect(x + g.xoff * s, y + g.yoff * s, (g.x1 - g.x0) * s, (g.y1 - g.y0) * s),
                 g.x0 / kWidth, g.y0 / kHeight, g.x1 / kWidth, g.y1 / kHeight});
        }
        x += g.xadvance * s;
    }
    return quads;
}

namespace {

// The length of a known rich-text tag starting at `at` ('<' to '>'), or 0.
std::size_t richTagLength(std::string_view text, std::size_t at) {
    // The tag ends at the next '>' whatever lies between, so the '<' of an unclosed tag stays
    // ordinary text.
    const std::size_t end = text.find('>', at);
    if (end == std::string_view::npos) {
        return 0;
    }
    std::string_view name = text.substr(at + 1, end - at - 1);
    if (name.starts_with('/')) {
        name.remove_prefix(1);
    }
    for (std::string_view known : {"b", "i", "color", "size", "material"}) {
        // The name must end there or be followed by '=': "<color=#fff>" gives 12, while "<bold>"
        // starts with "b" but goes on with "o" and gives 0.
        if (name.starts_with(known) && (name.size() == known.size() || name[known.size()] == '=')) {
            return end - at + 1;
        }
    }
    return 0;
}

}  // namespace

// Drops known tags and keeps their contents: "a<b>c</b>" becomes "ac". Where no known tag starts,
// the '<' is copied like any other character.
std::string stripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t tag = text[i] == '<' ? richTagLength(text, i) : 0;
        if (tag > 0) {
            i += tag;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The lines are views into the given text, which has to outlive them. There is always at least
// one: empty text gives one empty line, and "a\r\nb\n" gives "a", "b" and an empty last line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            return lines;
        }
        text.remove_prefix(end + 1);
    }
}

}  // namespace engine::window
