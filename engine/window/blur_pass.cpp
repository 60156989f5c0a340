/*
 * Keeps two equal-sized offscreen pictures and runs one nine-tap shader over them twice. begin()
 * must come first and return true; the caller then draws into sceneFramebuffer(), and finish()
 * filters that picture horizontally into the second one and vertically from there onto the target.
 * The pictures live in the members until the size changes, so a steady window size allocates
 * nothing per frame.
 */
#include "engine/window/blur_pass.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/window/scene_renderer.h"

namespace engine::window {
namespace {

// One oversized triangle covers the view without a vertex buffer: ids 0, 1 and 2 give (-1,-1),
// (3,-1) and (-1,3), and the corners beyond the view are clipped. vUv runs from 0 to 1 across the
// visible part.
const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Nine Gaussian taps along one axis.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 oColor;
void main() {
    const float w[5] = float[](0.2042, 0.1802, 0.1238, 0.0663, 0.0276);
    vec4 sum = texture(uSource, vUv) * w[0];
    for (int i = 1; i < 5; ++i) {
        sum += (texture(uSource, vUv + uStep * float(i)) +
                texture(uSource, vUv - uStep * float(i))) * w[i];
    }
    oColor = vec4(sum.rgb / (w[0] + 2.0 * (w[1] + w[2] + w[3] + w[4])), 1.0);
}
)";

// With four taps a side this puts neighbouring taps at most 16 pixels apart; wider gaps would
// start to show as separate copies of the picture.
constexpr float kMaxReachPixels = 64.0f;

unsigned colorTexture(int width, int height) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Taps near the border reach outside the picture. Clamping repeats the edge pixel there, where
    // wrapping would bleed in the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

BlurPass::BlurPass() : program_(kVertex, kFragment) {
    source_ = program_.uniform("uSource");
    step_ = program_.uniform("uStep");
    glGenVertexArrays(1, &vao_);
}

BlurPass::~BlurPass() {
    release();
    glDeleteVertexArrays(1, &vao_);
}

// GL ignores the name 0 when deleting, so this also works before the first begin() and when called
// twice. Zeroing the size makes the next begin() build the pictures again.
void BlurPass::release() {
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteFramebuffers(1, &halfFbo_);
    glDeleteTextures(1, &sceneTexture_);
    glDeleteTextures(1, &halfTexture_);
    glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = halfFbo_ = sceneTexture_ = halfTexture_ = sceneDepth_ = 0;
    width_ = height_ = 0;
}

bool BlurPass::begin(int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    // A refusal is remembered along with its size, so a driver that said no is not asked again
    // until the size changes.
    if (width == width_ && height == height_) {
        return !refused_;
    }
    release();
    width_ = width;
    height_ = height;
    sceneTexture_ = colorTexture(width, height);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    refused_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
    halfTexture_ = colorTexture(width, height);
    glGenFramebuffers(1, &halfFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, halfFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, halfTexture_, 0);
    refused_ = refused_ || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
    // Leaves the default framebuffer bound after a rebuild; the caller has to bind
    // sceneFramebuffer() itself before drawing the view.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return !refused_;
}

void BlurPass::finish(unsigned target, float blurSize, DrawStats& stats) {
    // Scales by height so the blur looks alike at any resolution: blurSize 20 on a 540-line view
    // reaches 10 pixels, which makes the step 2.5 pixels.
    const float reach =
        std::clamp(blurSize * static_cast<float>(height_) / 1080.0f, 0.0f, kMaxReachPixels);
    // Four taps each side span the reach.
    const float step = reach / 4.0f;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program_.use();
    glUniform1i(source_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindFramebuffer(GL_FRAMEBUFFER, halfFbo_);
    glViewport(0, 0, width_, height_);
    glBindTexture(GL_TEXTURE_2D, sceneTexture_);
    // Texture coordinates run from 0 to 1, so the pixel step is divided by the width here and by
    // the height in the second pass; both reach equally far in pixels.
    glUniform2f(step_, step / static_cast<float>(width_), 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glBindTexture(GL_TEXTURE_2D, halfTexture_);
    glUniform2f(step_, 0.0f, step / static_cast<float>(height_));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    stats.drawCalls += 2;
}

}  // namespace engine::window
