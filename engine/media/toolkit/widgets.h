#pragma once

#include <optional>

#include <memory>
#include <string>

#include "engine/base/math/bounds.h"
#include "engine/base/math/color.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/media/render/texture.h"

namespace engine {

// The toolkit's UI lives in its own world space: the screen is 2 units high, centred on 0, so
// x runs from -aspect to +aspect and y from -1 to 1.
Vector2 toolkitScreenToWorld(const Vector2& pixels, float screenWidth, float screenHeight);
Vector2 toolkitWorldToScreen(const Vector2& world, float screenWidth, float screenHeight);

// Base of the toolkit's drawn elements: colour, alpha and draw depth (higher on top).
class UiWidget : public Component {
  public:
    Color color = Color::white();
    int depth = 0;
    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
};

class UiLabel : public UiWidget {
  public:
    std::string text;
};

class UiSprite : public UiWidget {
  public:
    std::shared_ptr<Sprite> sprite;
    float fillAmount = 1.0f;
    void setFillAmount(float amount);
};

// Draws a whole texture; empty when none is set (or the asset was missing).
class UiTexture : public UiWidget {
  public:
    std::shared_ptr<Texture> mainTexture;
};

// Groups widgets; its alpha multiplies theirs.
class UiPanel : public Component {
  public:
    float alpha = 1.0f;
    int depth = 0;
};

// At or below this shown alpha a toolkit widget is faded out: it cannot be seen, so it takes no
// touch and the touch goes to the next collider below.
inline constexpr float kFadedOutAlpha = 0.001f;

// The widget's own alpha times that of every toolkit widget and panel at and above it, or
// nullopt for an object without a widget (an invisible touch area, never faded).
std::optional<float> shownWidgetAlpha(const GameObject& object);
bool isFadedOut(const GameObject& object);

// The area where pointer hits land on a widget, in its own space (scaled and moved by its
// transform; rotation is ignored, as the toolkit keeps widgets upright).
class UiWidgetCollider : public Component {
  public:
    Vector3 center;
    Vector3 size{1, 1, 0};
    Bounds bounds() const;
    Vector3 closestPoint(const Vector3& worldPoint) const;
    bool containsScreenPlanePoint(const Vector2& world) const;
    int hitDepth() const;
};

// A clickable widget. A disabled button (isEnabled false) is greyed and takes no clicks; so is
// one whose component is disabled. Clicks arrive as the "OnClick" message.
class UiButton : public Component {
  public:
    EventList onClick;
    Color defaultColor = Color::white();
    Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};

    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool enabled);
    // Changes the colour the button shows while enabled; an enabled button shows it at once.
    void setDefaultColor(const Color& color);
    // The "OnClick" message: runs the click list when it may.
    void OnClick();
    void OnPress(bool pressed);
    bool pressed() const { return pressed_; }

    bool isEnabled_ = true;

  private:
    void tint();
    bool pressed_ = false;
};

// A slider or progress bar with a value from 0 to 1. Setting the value clamps it and raises
// onChange when the clamped value differs; setValueWithoutNotify is silent.
class UiSlider : public Component {
  public:
    EventList onChange;
    float value() const { return value_; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // A content value outside 0..1 is clamped silently.
    void Awake() override { setValueWithoutNotify(value_); }

    float value_ = 1.0f;
};

// Drag-scrolled content. Headless, the momentum is state the game sets and reads.
class UiScrollView : public Component {
  public:
    float momentumAmount = 35.0f;
    Vector3 currentMomentum;
};

// Centres a scroll view on one of its children: the view's object slides sideways, from where
// it stood at the first centring, until that child stands there. Only the x axis moves, as the
// toolkit's scroll views scroll sideways.
class UiCenterOnChild : public Component {
  public:
    void centerOn(GameObject* child);
    GameObject* centeredObject() const { return centered_.get(); }

  private:
    Handle<GameObject> centered_;
    std::optional<Vector3> home_;
};

}  // namespace engine
