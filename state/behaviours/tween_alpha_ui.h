#pragma once

#include <memory>

#include "engine/core/handle.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/render/material.h"
#include "engine/media/toolkit/tweener.h"

// An alpha tween for canvas images: the image on its object, else its renderer's material,
// else an image among its children (found once, on first use). Enabling replays it from the
// start.
class TweenAlphaUI : public engine::UiTweener {
  public:
    float from = 1.0f;
    float to = 1.0f;

    // The target's alpha; 1 without a target.
    float value();
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    void OnEnable() override;

    // Starts the toolkit's own alpha tween on `object` from its current alpha to `alpha`; a
    // duration of 0 or less jumps to the end at once and leaves the tween disabled.
    static engine::TweenAlpha& Begin(engine::GameObject& object, float duration, float alpha,
                                     float delay);

  protected:
    void OnUpdate(float factor, bool isFinished) override;

  private:
    void FindTarget();
    void SetAlpha(float alpha);

    bool cached_ = false;
    engine::Handle<engine::Image> image_;
    std::shared_ptr<engine::Material> material_;
};
