/*
 * Runs a splash from a single linear tween of fill_ from 0 to 1 over SplashTime. Each update moves
 * the bar and rewrites the label, and completion records the first launch and starts loading the
 * garage by build index. Bar and label are optional; the tween runs without them.
 */
#include "state/scene/splash_manager.h"

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/media/media.h"
#include "state/scene/scene_names.h"

// A fill of 0.125 is 12.5 percent and shows as "LOADING 12%".
std::string Splash_Manager::ProgressLabel(float fill) {
    return "LOADING " + std::to_string(engine::math::roundHalfToEvenToInt(fill * 100.0f)) + "%";
}

void Splash_Manager::Start() {
    fill_ = 0;
    if (FillBar) {
        FillBar->setFillAmount(0);
    }
    engine::Tweens& tweens = engine::mediaOf(engine()).tweens();
    const engine::Handle<Splash_Manager> self = engine::handleOf(*this);
    auto& tween = tweens.to([this] { return fill_; },
                            [this](const float& v) {
                                fill_ = v;
                                if (FillBar) {
                                    FillBar->setFillAmount(v);
                                }
                            },
                            1.0f, SplashTime);
    // The callbacks hold a plain this pointer, so the owner check lets the tween see that the
    // component is gone.
    tween.setEase(engine::Ease::Linear)
        .setOwner([self] { return static_cast<bool>(self); })
        .onUpdate([this] { ShowProgress(); })
        .onComplete([this] { Finish(); });
    tween_ = tween.handle();
}

// The weak pointer no longer locks once the tween has been freed, and then there is nothing to
// kill.
void Splash_Manager::OnDestroy() {
    if (auto tween = tween_.lock()) {
        tween->kill();
    }
}

void Splash_Manager::ShowProgress() {
    if (ProgressText) {
        ProgressText->text = ProgressLabel(fill_);
    }
}

void Splash_Manager::Finish() {
    engine::Engine& e = engine();
    if (!e.prefs().hasKey(FirstTimeOpen)) {
        e.prefs().setInt(FirstTimeOpen, 1);
    }
    e.scenes().loadAsync(SceneNames::kGarageSceneIndex);
}
