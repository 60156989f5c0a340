/*
 * Builds tweens for UI and transform properties through one helper, bound, which takes a getter
 * and a setter for the property. The target is kept as a Handle, and the getter, the setter and
 * the owner check each test it before use. The getter is not called until the first render, so the
 * start is the value the property has once the delay is over.
 */
#include "engine/media/tween/ui_tweens.h"

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/media/canvas/canvas.h"

namespace engine {

namespace {

// Getter, setter and owner over a handle, so a destroyed target is never touched.
template <class T, class V, class Get, class Set>
ValueTween<V>& bound(Tweens& tweens, T& target, const V& end, float duration, Get get, Set set) {
    Handle<T> handle = handleOf(target);
    auto& tween = tweens.to<V>([handle, get] { return handle ? get(*handle) : V{}; },
                               [handle, set](const V& value) {
                                   // Tested here as well because kill(true) seeks to the end
                                   // without asking the owner check.
                                   if (handle) {
                                       set(*handle, value);
                                   }
                               },
                               end, duration);
    // Without this the setter would do nothing for a dead target, yet onComplete would still run.
    // A caller's own setOwner replaces it.
    tween.setOwner([handle] { return static_cast<bool>(handle); });
    return tween;
}

}  // namespace

ValueTween<float>& fadeTo(Tweens& tweens, Graphic& graphic, float alpha, float duration) {
    return bound(
        tweens, graphic, alpha, duration, [](Graphic& g) { return g.alpha(); },
        [](Graphic& g, float a) { g.setAlpha(a); });
}

ValueTween<float>& fadeTo(Tweens& tweens, CanvasGroup& group, float alpha, float duration) {
    return bound(
        tweens, group, alpha, duration, [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, float a) { g.alpha = a; });
}

ValueTween<float>& fillTo(Tweens& tweens, Image& image, float fillAmount, float duration) {
    return bound(
        tweens, image, fillAmount, duration, [](Image& i) { return i.fillAmount; },
        [](Image& i, float f) { i.setFillAmount(f); });
}

ValueTween<Vector3>& moveTo(Tweens& tweens, Transform& transform, const Vector3& position,
                            float duration) {
    // The handle is to the game object, and its transform is looked up on each read and write.
    return bound(
        tweens, transform.gameObject(), position, duration,
        [](GameObject& o) { return o.transform().position(); },
        [](GameObject& o, const Vector3& p) { o.transform().setPosition(p); });
}

ValueTween<Vector3>& localMoveTo(Tweens& tweens, Transform& transform, const Vector3& position,
                                 float duration) {
    return bound(
        tweens, transform.gameObject(), position, duration,
        [](GameObject& o) { return o.transform().localPosition(); },
        [](GameObject& o, const Vector3& p) { o.transform().setLocalPosition(p); });
}

ValueTween<Vector2>& anchorMoveTo(Tweens& tweens, RectTransform& rect, const Vector2& position,
                                  float duration) {
    return bound(
        tweens, rect, position, duration, [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, const Vector2& p) { r.anchoredPosition = p; });
}

}  // namespace engine
