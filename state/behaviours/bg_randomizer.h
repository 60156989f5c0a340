#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/render/texture.h"

namespace engine {
class Tween;
}

// The menu background slideshow: shows a random background, holds it for displayDuration,
// fades out, switches to another one and fades in again, for ever, in real time (it runs on
// while the game is paused). Disabling stops it; enabling again starts over.
class BGRandomizer : public engine::Component {
  public:
    std::vector<std::shared_ptr<engine::Sprite>> backgrounds;
    float displayDuration = 3;
    float fadeDuration = 0.6f;
    engine::Handle<engine::Image> bgImage;

    void OnEnable() override;
    void OnDisable() override;

    // Index 0 with fewer than two backgrounds, else a uniform draw that differs from the last.
    int NextIndex();
    int lastIndex() const { return lastIndex_; }

  private:
    void ShowRandom();
    engine::Tween& Fade(float alpha);
    void Stop();

    int lastIndex_ = -1;
    std::weak_ptr<engine::Tween> fadeIn_;
    std::weak_ptr<engine::Tween> sequence_;
};
