#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vector2.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/media/render/texture.h"

namespace engine {

// A screen-space canvas: its area is the whole screen in pixels, origin bottom left. Elements
// below it draw in hierarchy order, so later siblings lie on top.
class Canvas : public Component {
  public:
    int sortingOrder = 0;
    Rect screenRect() const;
};

// The layout of a canvas element inside its parent's rectangle: anchors (fractions of the
// parent), a pivot (fraction of itself), a position of the pivot relative to the anchors, and a
// size added to the anchors' span.
class RectTransform : public Component {
  public:
    Vector2 anchoredPosition;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The rectangle in screen pixels, laid out through the parent elements up to the canvas.
    Rect screenRect() const;
    Vector2 size() const { return screenRect().size(); }
    // The screen point relative to the pivot, in pixels; false when the point cannot be mapped.
    bool screenPointToLocalPoint(const Vector2& screenPoint, Vector2& localPoint) const;
    // The element's pivot in screen pixels.
    Vector2 screenPosition() const;
    Canvas* canvas() const;

  private:
    Rect parentRect() const;
};

// Something drawn on a canvas: colour and whether pointer hits may land on it.
class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
};

// Text as given; rich-text tags are kept in the string.
class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 14;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };

class Image : public Graphic {
  public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    float fillAmount = 1.0f;
    void setFillAmount(float amount);
};

// Fades and locks a subtree: its alpha multiplies the children's, a non-interactable group
// makes every control below it inert, and with blocksRaycasts off pointer hits pass through.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// What a pointer handler receives.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // pixels, origin bottom left
    Vector2 delta;          // since the last event of this pointer
    Vector2 pressPosition;  // where the press began
    Handle<GameObject> pressed;
};

// Components that want pointer events on their element implement these.
struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

enum class PointerEventKind { Down, Up, Click, Drag, EndDrag };

// Listeners registered in code on an element, for each kind of pointer event.
class PointerEvents : public Component,
                      public PointerDownHandler,
                      public PointerUpHandler,
                      public PointerClickHandler,
                      public DragHandler,
                      public EndDragHandler {
  public:
    using Listener = std::function<void(const PointerEventData&)>;
    void addListener(PointerEventKind kind, Listener listener);
    void clearListeners();

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

  private:
    void raise(PointerEventKind kind, const PointerEventData& data);
    std::vector<std::pair<PointerEventKind, Listener>> listeners_;
};

// Base of the controls: whether it takes input, counting the canvas groups above it.
class Selectable : public Component {
  public:
    bool interactable = true;
    bool isInteractable() const;
};

// Runs its click list on a click while interactable and active.
class Button : public Selectable, public PointerClickHandler {
  public:
    EventList onClick;
    void OnPointerClick(const PointerEventData& data) override;
    // Invokes the click list as a click would (also when not interactable: game code asks).
    void press() { onClick.invoke(); }
};

// A value between minValue and maxValue. Setting value clamps it and raises onValueChanged
// with the new value when the clamped value differs from the old one, whether a drag or code
// set it; setValueWithoutNotify changes it silently.
class Slider : public Selectable, public PointerDownHandler, public DragHandler {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    EventList onValueChanged;

    float value() const { return value_; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float normalizedValue() const;
    void setNormalizedValue(float fraction);
    void setRange(float min, float max);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    // A content value outside the range is clamped silently.
    void Awake() override { setValueWithoutNotify(value_); }

    // Content field storage.
    float value_ = 0.0f;

  private:
    float clamp(float value) const;
    void setFromPointer(const PointerEventData& data);
};

// An on/off control; same change rule as the slider.
class Toggle : public Selectable, public PointerClickHandler {
  public:
    EventList onValueChanged;
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    void OnPointerClick(const PointerEventData& data) override;

    bool isOn_ = true;
};

}  // namespace engine
