#pragma once

#include "engine/window/gl_program.h"

namespace engine::window {

struct DrawStats;

// A camera's blur effect: the view is drawn into a picture of its own, which two passes
// (across, then down) blur onto the target. Needs a current GL 3.3 context.
class BlurPass {
  public:
    BlurPass();
    ~BlurPass();
    BlurPass(const BlurPass&) = delete;
    BlurPass& operator=(const BlurPass&) = delete;

    // Makes the pictures at this size; false when the driver refuses them (draw unblurred).
    bool begin(int width, int height);
    unsigned sceneFramebuffer() const { return sceneFbo_; }
    // Blurs the drawn view onto `target`; `blurSize` is the blur's reach in pixels of a
    // 1080-line screen.
    void finish(unsigned target, float blurSize, DrawStats& stats);

  private:
    void release();

    GlProgram program_;
    int source_, step_;
    unsigned vao_ = 0;
    unsigned sceneFbo_ = 0, sceneTexture_ = 0, sceneDepth_ = 0;
    unsigned halfFbo_ = 0, halfTexture_ = 0;
    int width_ = 0, height_ = 0;
    bool refused_ = false;
};

}  // namespace engine::window
