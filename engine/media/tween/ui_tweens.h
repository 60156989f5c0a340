#pragma once

#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"
#include "engine/media/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Transform;

// Fluent tweens of common targets. Each is bound to its target: once the target (or its
// object) is destroyed the tween stops silently, without its callbacks.
ValueTween<float>& fadeTo(Tweens& tweens, Graphic& graphic, float alpha, float duration);
ValueTween<float>& fadeTo(Tweens& tweens, CanvasGroup& group, float alpha, float duration);
ValueTween<float>& fillTo(Tweens& tweens, Image& image, float fillAmount, float duration);
// World position.
ValueTween<Vector3>& moveTo(Tweens& tweens, Transform& transform, const Vector3& position,
                            float duration);
ValueTween<Vector3>& localMoveTo(Tweens& tweens, Transform& transform, const Vector3& position,
                                 float duration);
ValueTween<Vector2>& anchorMoveTo(Tweens& tweens, RectTransform& rect, const Vector2& position,
                                  float duration);

}  // namespace engine
