/*
 * Lays out canvas elements in screen pixels and runs the controls on them. Rectangles are worked
 * out anew on each call by climbing through the parents, so a change to an ancestor's layout shows
 * at once. Button, Slider and Toggle ask isInteractable before acting on a pointer, and the last
 * two then change through the same setters game code uses. PointerEvents passes its events on
 * without that check.
 */
#include "engine/media/canvas/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {

Rect screenOf(const Component& c) {
    const auto& screen = c.engine().screen();
    return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

}  // namespace

Rect Canvas::screenRect() const {
    return screenOf(*this);
}

Canvas* RectTransform::canvas() const {
    return gameObject().componentInParent<Canvas>(true).get();
}

Rect RectTransform::parentRect() const {
    if (gameObject().component<Canvas>()) {
        return screenOf(*this);
    }
    // Ancestors without a RectTransform are skipped. The nearest one that has it calls parentRect
    // in turn, so the climb ends at a canvas or at the topmost element.
    for (GameObject* o = gameObject().parent(); o != nullptr; o = o->parent()) {
        if (auto rect = o->component<RectTransform>()) {
            return rect->screenRect();
        }
    }
    return screenOf(*this);
}

Rect RectTransform::screenRect() const {
    if (gameObject().component<Canvas>()) {
        return screenOf(*this);
    }
    const Rect parent = parentRect();
    const Vector2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    const Vector2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    // Across a parent 800 wide at x 0, anchors 0 and 1 with sizeDelta -20 and pivot 0.5 give span
    // 800, size 780, pivot at 400 and left edge 10. With both anchors at 0.5 the span is 0 and
    // sizeDelta alone is the size.
    const Vector2 span = hi - lo;
    const Vector2 size = span + sizeDelta;
    const Vector2 pivotAt = lo + Vector2::scale(span, pivot) + anchoredPosition;
    const Vector2 min = pivotAt - Vector2::scale(size, pivot);
    return {min.x, min.y, size.x, size.y};
}

Vector2 RectTransform::screenPosition() const {
    const Rect r = screenRect();
    return r.position() + Vector2::scale(r.size(), pivot);
}

bool RectTransform::screenPointToLocalPoint(const Vector2& screenPoint, Vector2& localPoint) const {
    localPoint = screenPoint - screenPosition();
    return std::isfinite(localPoint.x) && std::isfinite(localPoint.y);
}

void Image::setFillAmount(float amount) {
    fillAmount = math::clamp01(amount);
}

void PointerEvents::addListener(PointerEventKind kind, Listener listener) {
    listeners_.emplace_back(kind, std::move(listener));
}

void PointerEvents::clearListeners() {
    listeners_.clear();
}

void PointerEvents::raise(PointerEventKind kind, const PointerEventData& data) {
    // A listener may add or clear listeners, so a copy is walked: added ones wait for the next
    // event, cleared ones still get this one.
    const auto snapshot = listeners_;
    for (const auto& [k, listener] : snapshot) {
        if (k != kind) {
            continue;
        }
        // One listener's exception is reported and the rest still run.
        try {
            listener(data);
        } catch (...) {
            engine().reportCallbackException("pointer event", this, std::current_exception());
        }
    }
}

void PointerEvents::OnPointerDown(const PointerEventData& data) {
    raise(PointerEventKind::Down, data);
}
void PointerEvents::OnPointerUp(const PointerEventData& data) {
    raise(PointerEventKind::Up, data);
}
void PointerEvents::OnPointerClick(const PointerEventData& data) {
    raise(PointerEventKind::Click, data);
}
void PointerEvents::OnDrag(const PointerEventData& data) {
    raise(PointerEventKind::Drag, data);
}
void PointerEvents::OnEndDrag(const PointerEventData& data) {
    raise(PointerEventKind::EndDrag, data);
}

bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    for (const auto& group : gameObject().componentsInParent<CanvasGroup>()) {
        if (group->isActiveAndEnabled() && !group->interactable) {
            return false;
        }
    }
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (isInteractable()) {
        onClick.invoke();
    }
}

float Slider::clamp(float value) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities become the lower limit; limits given in reverse order work too.
    float v = std::isfinite(value) ? math::clamp(value, lo, hi) : lo;
    if (wholeNumbers) {
        v = std::round(v);
    }
    return v;
}

void Slider::setValue(float value) {
    // Compared after clamping, so dragging on past the end of the range raises nothing more.
    const float next = clamp(value);
    if (next == value_) {
        return;
    }
    // Stored before the event, so a listener that reads the value or sets it again sees the new
    // one.
    value_ = next;
    onValueChanged.invoke(MethodArg{value_});
}

void Slider::setValueWithoutNotify(float value) {
    value_ = clamp(value);
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : math::inverseLerp(minValue, maxValue, value_);
}

void Slider::setNormalizedValue(float fraction) {
    setValue(math::lerp(minValue, maxValue, fraction));
}

void Slider::setRange(float min, float max) {
    minValue = min;
    maxValue = max;
    // Fits the value to the new limits: 8 under a range of 0 to 5 becomes 5 and notifies.
    setValue(value_);
}

void Slider::setFromPointer(const PointerEventData& data) {
    if (!isInteractable()) {
        return;
    }
    const auto rect = gameObject().component<RectTransform>();
    if (!rect) {
        return;
    }
    const Rect r = rect->screenRect();
    if (r.width <= 0.0f) {
        return;
    }
    // With the left edge at 100 and a width of 200, a pointer at 150 gives 0.25. A drag may leave
    // the rectangle; setValue still keeps the result in range.
    setNormalizedValue((data.position.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    setFromPointer(data);
}

void Slider::OnDrag(const PointerEventData& data) {
    setFromPointer(data);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    onValueChanged.invoke(MethodArg{isOn_});
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (isInteractable()) {
        setIsOn(!isOn_);
    }
}

}  // namespace engine
