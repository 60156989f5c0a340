/*
 * Gathers 2D quads as plain vertices on the CPU and sends them to GL in one upload when flush is
 * called. The drawing methods place their shapes with y pointing up and hand them to quad, which
 * appends six vertices, while useTexture starts a new run when the texture differs from the last
 * one. Flush walks the runs in order, so later shapes cover earlier ones, and then empties both
 * lists. Texture 0 in a run stands for the font atlas, which is uploaded once in the constructor
 * and also supplies plain rectangles and glows.
 */
#include "engine/window/ui_batch.h"

#include <epoxy/gl.h>

#include "engine/window/gl_math.h"

namespace engine::window {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// The atlas has one channel, so its red value scales only the alpha: a colour alpha of 0.5 at
// coverage 0.5 gives 0.25. A picture multiplies all four channels by the tint.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform bool uPicture;  // a picture's colours, else the atlas's coverage
out vec4 oColor;
void main() {
    vec4 t = texture(uAtlas, vUv);
    oColor = uPicture ? vColor * t : vec4(vColor.rgb, vColor.a * t.r);
}
)";

// Must agree with the attribute offsets 0, 2 and 4 in the constructor and with the order quad
// writes, since it also converts float counts into vertex indices.
constexpr int kFloatsPerVertex = 8;

}  // namespace

// The font is baked before the body runs, so its size and pixels are ready for the upload. The
// vertex array records the attribute layout together with the buffer bound at that moment, so
// flush need not repeat it.
UiBatch::UiBatch(const WindowLook& look, TextureCache& textures, std::string& error)
    : font_(look.font, look.fontBakePixels, error),
      textures_(textures),
      program_(kVertex, kFragment) {
    projAt_ = program_.uniform("uProj");
    atlasAt_ = program_.uniform("uAtlas");
    pictureAt_ = program_.uniform("uPicture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Atlas rows are one byte per pixel and may have a width that is not a multiple of 4, which
    // the default alignment would read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font_.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UiBatch::~UiBatch() {
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Appends two triangles, 48 floats in all, to whichever run is last. Fully transparent or
// zero-sized quads add nothing, which can leave a run empty.
void UiBatch::quad(const Rect& a, float u0, float v0, float u1, float v1, const Color& c) {
    if (c.a <= 0.0f || a.width == 0.0f || a.height == 0.0f) {
        return;
    }
    // y up: (xMin, yMin) takes (u0, v1), the bottom of the glyph in the bitmap.
    const float corners[6][4] = {{a.xMin(), a.yMin(), u0, v1}, {a.xMax(), a.yMin(), u1, v1},
                                 {a.xMax(), a.yMax(), u1, v0}, {a.xMin(), a.yMin(), u0, v1},
                                 {a.xMax(), a.yMax(), u1, v0}, {a.xMin(), a.yMax(), u0, v0}};
    for (const auto& p : corners) {
        vertices_.insert(vertices_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
    }
}

void UiBatch::useTexture(unsigned texture) {
    if (runs_.empty() || runs_.back().texture != texture) {
        // The run's start is the current vertex count: after one rectangle, 48 floats divided by 8
        // make the next run begin at vertex 6.
        runs_.push_back({texture, vertices_.size() / kFloatsPerVertex});
    }
}

void UiBatch::rect(const Rect& area, const Color& color) {
    useTexture(0);
    // All four corners share one atlas point, so the whole area gets a single coverage value and
    // the shader needs no separate path for plain fills.
    const float u = font_.whiteU(), v = font_.whiteV();
    quad(area, u, v, u, v, color);
}

void UiBatch::image(const Rect& area, const std::shared_ptr<Texture>& texture, const Rect& uv,
                    const Color& color) {
    const unsigned id = textures_.textureOf(texture);
    // A texture without pixels becomes a plain rectangle in the tint colour, which looks the same
    // as a white picture.
    if (id == 0) {
        rect(area, color);
        return;
    }
    useTexture(id);
    // quad() takes the top edge's v as v0.
    quad(area, uv.x, uv.y + uv.height, uv.x + uv.width, uv.y, color);
}

void UiBatch::text(std::string_view text, const Rect& area, float size, const Color& color) {
    useTexture(0);
    const std::vector<std::string_view> lines = splitLines(text);
    const Vector2 centre = area.center();
    const float lineStep = size * kLineSpacing;
    // Centre the capitals of the block: a line's baseline sits about a third of the size
    // below its middle.
    float baseline =
        centre.y - size * 0.35f + lineStep * 0.5f * static_cast<float>(lines.size() - 1);
    for (std::string_view line : lines) {
        const float width = font_.measure(line, size);
        for (const FontAtlas::Quad& q : font_.layout(line, size, centre.x - width * 0.5f, 0.0f)) {
            // Glyph boxes are laid out around baseline 0 with y down, so they are flipped here: y
            // -14 and height 14 on baseline 93 span 93 to 107.
            const Rect placed(q.screen.x, baseline - q.screen.y - q.screen.height, q.screen.width,
                              q.screen.height);
            quad(placed, q.u0, q.v0, q.u1, q.v1, color);
        }
        baseline -= lineStep;
    }
}

void UiBatch::glow(const Vector2& centre, float radius, const Color& color) {
    useTexture(0);
    const auto [u0, v0, u1, v1] = font_.glowArea();
    quad(Rect(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f), u0, v0, u1, v1,
         color);
}

void UiBatch::textAt(std::string_view text, const Vector2& topLeft, float size,
                     const Color& color) {
    // The ascent is a fraction of the size, so subtracting it puts the top of the first line at
    // topLeft.y. Lines start at the same x and are not centred.
    float baseline = topLeft.y - size * font_.ascent();
    for (std::string_view line : splitLines(text)) {
        for (const FontAtlas::Quad& q : font_.layout(line, size, topLeft.x, 0.0f)) {
            const Rect placed(q.screen.x, baseline - q.screen.y - q.screen.height, q.screen.width,
                              q.screen.height);
            quad(placed, q.u0, q.v0, q.u1, q.v1, color);
        }
        baseline -= size * kLineSpacing;
    }
}

// Scales layout units to the viewport through the projection: an 800-wide layout on a 1600-pixel
// viewport doubles everything. Blending is switched off again at the end but depth testing stays
// off, so later 3D drawing must enable it.
void UiBatch::flush(const Vector2& viewportPixels, const Vector2& layout, DrawStats& stats) {
    if (vertices_.empty()) {
        // Invisible quads can open runs without adding vertices; clearing them keeps them from
        // piling up over frames.
        runs_.clear();
        return;
    }
    glViewport(0, 0, static_cast<int>(viewportPixels.x), static_cast<int>(viewportPixels.y));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    const Mat4 proj = Mat4::orthographic(0.0f, layout.x, 0.0f, layout.y, -1.0f, 1.0f);
    glUniformMatrix4fv(projAt_, 1, GL_FALSE, proj.data());
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(atlasAt_, 0);
    glBindVertexArray(vao_);
    // The vertex array does not restore the array buffer binding, which the upload below needs.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                 vertices_.data(), GL_STREAM_DRAW);
    const std::size_t total = vertices_.size() / kFloatsPerVertex;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const Run& run = runs_[i];
        // A run ends where the next begins, and the last ends at the total. A rectangle, a picture
        // and a rectangle start at 0, 6 and 12 of 18 vertices, giving three draw calls of two
        // triangles each.
        const std::size_t end = i + 1 < runs_.size() ? runs_[i + 1].first : total;
        if (end <= run.first) {
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, run.texture != 0 ? run.texture : texture_);
        glUniform1i(pictureAt_, run.texture != 0 ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                     static_cast<GLsizei>(end - run.first));
        ++stats.drawCalls;
        stats.triangles += static_cast<long>((end - run.first) / 3);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    vertices_.clear();
    runs_.clear();
}

}  // namespace engine::window
