/*
 * Blends the alpha of one cached target, either an image or a material. The tweener's factor
 * reaches OnUpdate, which passes the blended value to SetAlpha; reads and writes both go through
 * FindTarget first. The static Begin works apart from this class and starts a toolkit tween.
 */
#include "state/behaviours/tween_alpha_ui.h"

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/media/render/renderer.h"

void TweenAlphaUI::FindTarget() {
    if (cached_) {
        return;
    }
    // Set before the search, so an object without a target is not searched again on every update.
    cached_ = true;
    image_ = gameObject().component<engine::Image>();
    if (image_) {
        return;
    }
    if (auto renderer = gameObject().component<engine::Renderer>()) {
        material_ = renderer->material();
        if (material_) {
            return;
        }
    }
    image_ = gameObject().componentInChildren<engine::Image>(true);
}

float TweenAlphaUI::value() {
    FindTarget();
    if (image_) {
        return image_->alpha();
    }
    if (material_) {
        return material_->color().a;
    }
    return 1.0f;
}

void TweenAlphaUI::SetAlpha(float alpha) {
    FindTarget();
    if (image_) {
        image_->setAlpha(alpha);
    } else if (material_) {
        engine::Color c = material_->color();
        c.a = alpha;
        material_->setColor(c);
    }
}

void TweenAlphaUI::OnUpdate(float factor, bool /*isFinished*/) {
    // From 1 to 0 at factor 0.25 gives 0.75; clamping keeps an overshooting factor within the two
    // ends.
    SetAlpha(from + engine::math::clamp01(factor) * (to - from));
}

void TweenAlphaUI::OnEnable() {
    UiTweener::OnEnable();
    ResetToBeginning();
}

engine::TweenAlpha& TweenAlphaUI::Begin(engine::GameObject& object, float duration, float alpha,
                                        float delay) {
    object.engine().log().info("false");
    auto& tween = engine::UiTweener::Begin<engine::TweenAlpha>(object, duration, delay);
    tween.to = alpha;
    if (duration <= 0.0f) {
        tween.Sample(1.0f, true);
        tween.setEnabled(false);
    }
    return tween;
}
