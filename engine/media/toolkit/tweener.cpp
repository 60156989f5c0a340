/*
 * Animates a value by moving a factor between 0 and 1 over time. Update advances the factor,
 * Sample passes it through the curve, and OnUpdate in each concrete tween blends from and to and
 * writes the result to the object. The play, reset and restart calls share the factor, direction
 * and delay with Update, and each raises replays_ so that finish can tell when a listener has
 * started the tween again.
 */
#include "engine/media/toolkit/tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/end_tolerance.h"
#include "engine/media/render/renderer.h"
#include "engine/media/toolkit/widgets.h"

namespace engine {

namespace {

// Compared both with the remaining delay in seconds and with the factor, so accumulated rounding
// does not cost an extra frame.
constexpr float kEndTolerance = static_cast<float>(kMediaEndTolerance);

// The value at factor f, landing exactly on the ends: from + (to - from) * 1 can miss 'to' by
// a rounding step, and a finished tween must hold its end value.
template <class T>
T between(const T& from, const T& to, float f) {
    if (f == 1.0f) {
        return to;
    }
    if (f == 0.0f) {
        return from;
    }
    // The factor is not limited here, so a curve value of 1.2 between 0 and 10 gives 12 and
    // overshoots.
    return from + (to - from) * f;
}

}  // namespace

// The default curve is a straight line from (0, 0) to (1, 1) with slope 1, which leaves the factor
// unchanged.
UiTweener::UiTweener() : animationCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}) {}

// Only stores the factor; the object changes at the next Sample.
void UiTweener::setTweenFactor(float factor) {
    factor_ = math::clamp01(factor);
}

void UiTweener::PlayForward() {
    ++replays_;
    direction_ = 1;
    setEnabled(true);
}

void UiTweener::PlayReverse() {
    ++replays_;
    setEnabled(true);
    direction_ = -1;  // after enabling, which plays forward
}

// The beginning depends on the direction: a reversed tween restarts at factor 1. Neither the
// direction nor the enabled state changes here.
void UiTweener::ResetToBeginning() {
    ++replays_;
    delayLeft_ = startDelay;
    // Update skips this frame, so the start value is held for it instead of being advanced at
    // once.
    heldFrame_ = engine().time().frameCount();
    factor_ = direction_ < 0 ? 1.0f : 0.0f;
    Sample(factor_, false);
}

void UiTweener::Sample(float factor, bool isFinished) {
    const float f = math::clamp01(factor);
    OnUpdate(animationCurve.evaluate(f), isFinished);
}

void UiTweener::restart(float newDuration, float delay, const std::function<void()>& setEnd) {
    ++replays_;
    duration = newDuration;
    // Stored before setEnabled, because OnEnable reloads the delay from startDelay.
    startDelay = delay;
    style = TweenStyle::Once;
    direction_ = 1;
    factor_ = 0.0f;
    delayLeft_ = delay;
    heldFrame_ = engine().time().frameCount();
    // Both ends take the current value before setEnd runs, so any part of the end value that
    // setEnd leaves alone stays where it is.
    SetStartToCurrentValue();
    SetEndToCurrentValue();
    setEnd();
    // Without a duration the end value is applied at once: the delay is not waited for and
    // onFinished is not invoked.
    if (newDuration <= 0.0f) {
        factor_ = 1.0f;
        Sample(1.0f, true);
        setEnabled(false);
        return;
    }
    setEnabled(true);
}

void UiTweener::Awake() {
    // Without content keys the curve already in place is kept.
    if (curveKeys.empty()) {
        return;
    }
    std::vector<Keyframe> keys;
    keys.reserve(curveKeys.size());
    for (const TweenCurveKey& k : curveKeys) {
        keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    }
    animationCurve = Curve(std::move(keys));
}

// The factor is left alone, so a tween that is enabled again continues from where it stopped, but
// forwards and after a full delay.
void UiTweener::OnEnable() {
    direction_ = 1;
    delayLeft_ = startDelay;
}

void UiTweener::Update() {
    const Time& time = engine().time();
    if (time.frameCount() == heldFrame_) {
        return;
    }
    float delta = ignoreTimeScale ? time.realFrameTime() : time.frameTime();
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= delta;
        if (delayLeft_ > kEndTolerance) {
            return;
        }
        // Time beyond the delay counts towards the tween: with 0.1 s left and a 0.25 s frame, 0.15
        // s moves the factor.
        delta = std::max(0.0f, -delayLeft_);
        delayLeft_ = 0.0f;
    }
    // A duration of 2 s and a 0.1 s frame give a step of 0.05. Without a duration the step is
    // large enough to pass either end in one update.
    const float step = duration > 0.0f ? delta / duration : 1000.0f;
    factor_ += step * static_cast<float>(direction_);

    switch (style) {
        case TweenStyle::Once:
            if (factor_ >= 1.0f - kEndTolerance || factor_ <= kEndTolerance) {
                // The direction decides which end counts. A forward tween starts within tolerance
                // of 0 and would otherwise finish on its first small step.
                if ((direction_ > 0 && factor_ >= 1.0f - kEndTolerance) ||
                    (direction_ < 0 && factor_ <= kEndTolerance)) {
                    finish();
                    return;
                }
            }
            break;
        case TweenStyle::Loop:
            // Wraps and keeps the overshoot: 1.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 1
            // is left as it is.
            if (factor_ > 1.0f) {
                factor_ -= std::floor(factor_);
            } else if (factor_ < 0.0f) {
                factor_ += std::ceil(-factor_);
            }
            break;
        case TweenStyle::PingPong:
            // Reflects the overshoot and turns round: 1.25 becomes 0.75 going back, and -0.25
            // becomes 0.25 going forward.
            if (factor_ > 1.0f) {
                factor_ = 1.0f - (factor_ - std::floor(factor_));
                direction_ = -1;
            } else if (factor_ < 0.0f) {
                factor_ = -factor_ - std::floor(-factor_);
                direction_ = 1;
            }
            break;
    }
    Sample(factor_, false);
}

void UiTweener::finish() {
    factor_ = direction_ > 0 ? 1.0f : 0.0f;
    Sample(factor_, true);
    // If a listener of onFinished plays, resets or restarts this tween, the count differs and the
    // tween stays enabled; disabling it would cancel the new run.
    const unsigned before = replays_;
    onFinished.invoke();
    if (replays_ == before) {
        setEnabled(false);
    }
}

// ---- the tweens ----

float TweenAlpha::value() const {
    // The first component found decides, in the same order as in setValue, so reading and writing
    // reach the same target. An object with none of them reads as opaque.
    const GameObject& o = gameObject();
    if (auto w = o.component<UiWidget>()) {
        return w->alpha();
    }
    if (auto p = o.component<UiPanel>()) {
        return p->alpha;
    }
    if (auto g = o.component<Graphic>()) {
        return g->alpha();
    }
    if (auto group = o.component<CanvasGroup>()) {
        return group->alpha;
    }
    if (auto r = o.component<Renderer>(); r && r->sharedMaterial()) {
        // Reading through the shared material avoids making a copy just to look at the colour.
        return r->sharedMaterial()->color().a;
    }
    return 1.0f;
}

void TweenAlpha::setValue(float alpha) {
    GameObject& o = gameObject();
    if (auto w = o.component<UiWidget>()) {
        w->setAlpha(alpha);
    } else if (auto p = o.component<UiPanel>()) {
        p->alpha = alpha;
    } else if (auto g = o.component<Graphic>()) {
        g->setAlpha(alpha);
    } else if (auto group = o.component<CanvasGroup>()) {
        group->alpha = alpha;
    } else if (auto r = o.component<Renderer>(); r && r->sharedMaterial()) {
        // material() gives this renderer its own copy, so the fade does not show on others that
        // share the asset. The other colour channels are kept.
        Color c = r->material()->color();
        c.a = alpha;
        r->material()->setColor(c);
    }
}

void TweenAlpha::OnUpdate(float factor, bool) {
    setValue(between(from, to, factor));
}

// The from and to positions are in the space worldSpace selects, so changing the flag during a run
// changes what they mean.
Vector3 TweenPosition::value() const {
    return worldSpace ? transform().position() : transform().localPosition();
}

void TweenPosition::setValue(const Vector3& position) {
    if (worldSpace) {
        transform().setPosition(position);
    } else {
        transform().setLocalPosition(position);
    }
}

void TweenPosition::OnUpdate(float factor, bool) {
    setValue(between(from, to, factor));
}

Vector3 TweenScale::value() const {
    return transform().localScale();
}

void TweenScale::setValue(const Vector3& scale) {
    transform().setLocalScale(scale);
}

void TweenScale::OnUpdate(float factor, bool) {
    setValue(between(from, to, factor));
}

Quaternion TweenRotation::value() const {
    return transform().localRotation();
}

void TweenRotation::setValue(const Quaternion& rotation) {
    transform().setLocalRotation(rotation);
}

void TweenRotation::OnUpdate(float factor, bool) {
    // The angles are blended before conversion, so 0 to 360 degrees makes a full turn; blending
    // the two equal rotations would show no movement.
    setValue(Quaternion::euler(between(from, to, factor)));
}

Color TweenColor::value() const {
    const GameObject& o = gameObject();
    if (auto w = o.component<UiWidget>()) {
        return w->color;
    }
    if (auto g = o.component<Graphic>()) {
        return g->color;
    }
    // The shared material is enough for reading; setValue switches to the renderer's own copy.
    if (auto r = o.component<Renderer>(); r && r->sharedMaterial()) {
        return r->sharedMaterial()->color();
    }
    return Color::white();
}

void TweenColor::setValue(const Color& color) {
    GameObject& o = gameObject();
    if (auto w = o.component<UiWidget>()) {
        w->color = color;
    } else if (auto g = o.component<Graphic>()) {
        g->color = color;
    } else if (auto r = o.component<Renderer>(); r && r->sharedMaterial()) {
        // This replaces alpha as well, so with a TweenAlpha on the same renderer the tween that
        // writes last sets the alpha.
        r->material()->setColor(color);
    }
}

void TweenColor::OnUpdate(float factor, bool) {
    setValue(between(from, to, factor));
}

}  // namespace engine
