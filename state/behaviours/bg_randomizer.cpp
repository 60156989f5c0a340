/*
 * Runs the background slideshow on two tweens: a one-off fade-in and an endless sequence that
 * holds, fades out, swaps and fades in. OnEnable builds both and Stop kills both, so a restart
 * never leaves an old tween writing the same alpha.
 */
#include "state/behaviours/bg_randomizer.h"

#include "engine/core/engine.h"
#include "engine/media/media.h"

int BGRandomizer::NextIndex() {
    // The redraw loop can end only if a second index exists, so counts below two return early. The
    // last index survives disabling, so re-enabling changes the picture too.
    const int count = static_cast<int>(backgrounds.size());
    if (count < 2) {
        return 0;
    }
    int index = lastIndex_;
    while (index == lastIndex_) {
        index = engine().random().range(0, count);
    }
    lastIndex_ = index;
    return index;
}

void BGRandomizer::ShowRandom() {
    // Needs a non-empty list, since NextIndex gives 0 for an empty one; OnEnable checks that
    // first.
    if (bgImage) {
        bgImage->sprite = backgrounds[static_cast<std::size_t>(NextIndex())];
    }
}

engine::Tween& BGRandomizer::Fade(float alpha) {
    const engine::Handle<engine::Image> image = bgImage;
    const engine::Handle<BGRandomizer> self = engine::handleOf(*this);
    auto& tween =
        engine::mediaOf(engine()).tweens().to([image] { return image ? image->alpha() : 0.0f; },
                                              [image](const float& a) {
                                                  if (image) {
                                                      image->setAlpha(a);
                                                  }
                                              },
                                              alpha, fadeDuration);
    tween.setRealTime(true).setOwner([self] { return static_cast<bool>(self); });
    return tween;
}

void BGRandomizer::OnEnable() {
    Stop();
    if (backgrounds.empty()) {
        return;
    }
    if (!bgImage) {
        engine().log().error("BGRandomizer on '" + gameObject().path() + "' has no image");
        return;
    }
    ShowRandom();
    bgImage->setAlpha(0);
    fadeIn_ = Fade(1.0f).handle();

    // With the defaults one round takes 3 + 0.6 + 0.6 + 0.6 = 4.8 seconds. The separate first
    // fade-in plays during the opening hold, so that hold should last at least fadeDuration.
    engine::Sequence& sequence = engine::mediaOf(engine()).tweens().sequence();
    const engine::Handle<BGRandomizer> self = engine::handleOf(*this);
    sequence.appendInterval(displayDuration)
        .append(Fade(0.0f))
        .appendInterval(fadeDuration)
        .appendCallback([self] {
            if (self) {
                self->ShowRandom();
            }
        })
        .append(Fade(1.0f));
    sequence.setLoops(-1).setRealTime(true).setOwner([self] { return static_cast<bool>(self); });
    sequence_ = sequence.handle();
}

void BGRandomizer::OnDisable() {
    Stop();
}

void BGRandomizer::Stop() {
    for (auto* tween : {&fadeIn_, &sequence_}) {
        if (auto live = tween->lock()) {
            live->kill();
        }
        tween->reset();
    }
}
