/*
 * Maps between screen pixels and toolkit world units, tests points against widget areas, and
 * applies state changes to buttons, sliders and centred views. Hit areas are worked out from the
 * transform on each query, so moving or scaling an object needs no refresh. Fading is judged over
 * the whole parent chain, while a button tints just the widget on its own object.
 */
#include "engine/media/toolkit/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Vector2 toolkitScreenToWorld(const Vector2& pixels, float w, float h) {
    // Both axes divide by half the height, which keeps units square: on 1920 by 1080, pixel x 1920
    // gives (1920 - 960) / 540 = 1.78. A height of 0 divides by 1 instead.
    const float half = h > 0.0f ? h * 0.5f : 1.0f;
    return {(pixels.x - w * 0.5f) / half, (pixels.y - h * 0.5f) / half};
}

Vector2 toolkitWorldToScreen(const Vector2& world, float w, float h) {
    const float half = h * 0.5f;
    return {world.x * half + w * 0.5f, world.y * half + h * 0.5f};
}

void UiSprite::setFillAmount(float amount) {
    fillAmount = math::clamp01(amount);
}

Bounds UiWidgetCollider::bounds() const {
    const Vector3 scale = transform().worldScale();
    const Vector3 c = transform().position() + Vector3::scale(center, scale);
    const Vector3 s = Vector3::scale(size, scale);
    // A mirrored widget has a negative scale; absolute values keep its size positive for the min
    // and max tests.
    return Bounds(c, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Vector3 UiWidgetCollider::closestPoint(const Vector3& p) const {
    const Bounds b = bounds();
    return Vector3::min(Vector3::max(p, b.min()), b.max());
}

bool UiWidgetCollider::containsScreenPlanePoint(const Vector2& world) const {
    const Bounds b = bounds();
    return world.x >= b.min().x && world.x <= b.max().x && world.y >= b.min().y &&
           world.y <= b.max().y;
}

std::optional<float> shownWidgetAlpha(const GameObject& object) {
    auto own = object.component<UiWidget>();
    if (!own) {
        return std::nullopt;
    }
    float alpha = 1.0f;
    // The walk starts at the object itself and counts both components where an object has both: a
    // widget at 0.5 under a panel at 0.5 shows at 0.25.
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (auto widget = o->component<UiWidget>()) {
            alpha *= widget->alpha();
        }
        if (auto panel = o->component<UiPanel>()) {
            alpha *= panel->alpha;
        }
    }
    return alpha;
}

bool isFadedOut(const GameObject& object) {
    const std::optional<float> alpha = shownWidgetAlpha(object);
    return alpha && *alpha <= kFadedOutAlpha;
}

int UiWidgetCollider::hitDepth() const {
    auto widget = gameObject().component<UiWidget>();
    return widget ? widget->depth : 0;
}

void UiButton::setIsEnabled(bool enabled) {
    isEnabled_ = enabled;
    tint();
}

void UiButton::setDefaultColor(const Color& color) {
    defaultColor = color;
    // While disabled the colour is just stored; the tint in setIsEnabled(true) shows it later.
    if (isEnabled_) {
        tint();
    }
}

void UiButton::tint() {
    if (auto widget = gameObject().component<UiWidget>()) {
        // The widget's alpha outlives the tint, so a fade in progress is not reset; the alpha of
        // defaultColor and disabledColor has no effect.
        const float a = widget->color.a;
        widget->color = isEnabled_ ? defaultColor : disabledColor;
        widget->color.a = a;
    }
}

void UiButton::OnClick() {
    if (isEnabled_ && isActiveAndEnabled()) {
        onClick.invoke();
    }
}

void UiButton::OnPress(bool pressed) {
    pressed_ = pressed && isEnabled_;
}

void UiSlider::setValue(float value) {
    const float next = std::isfinite(value) ? math::clamp01(value) : 0.0f;
    // Compared after clamping, so setting 1.5 on a slider at 1 raises nothing.
    if (next == value_) {
        return;
    }
    // Stored before the listeners run, so they read the new value, and one that sets the same
    // value again returns early instead of recursing.
    value_ = next;
    onChange.invoke(MethodArg{value_});
}

void UiSlider::setValueWithoutNotify(float value) {
    value_ = std::isfinite(value) ? math::clamp01(value) : 0.0f;
}

void UiCenterOnChild::centerOn(GameObject* child) {
    // Remembered even when the view does not move, as for null or an object that is not a direct
    // child.
    centered_ = child != nullptr ? handleOf(*child) : Handle<GameObject>();
    if (child == nullptr || child->parent() != &gameObject()) {
        return;
    }
    Transform& view = transform();
    if (!home_) {
        home_ = view.localPosition();
    }
    Vector3 at = view.localPosition();
    // Measured from the first position, not the current one, so repeated centring does not drift.
    // With home x 0, child x 200 and scale 0.5, the view goes to -100.
    at.x = home_->x - child->transform().localPosition().x * view.localScale().x;
    view.setLocalPosition(at);
}

}  // namespace engine
