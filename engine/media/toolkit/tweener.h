#pragma once

#include <functional>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/curve.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"

namespace engine {

enum class TweenStyle { Once, Loop, PingPong };

// A key of a tween's curve as content writes it.
struct TweenCurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// The toolkit's tween components, and the base game code derives its own from. A tween plays
// while enabled: after startDelay its factor runs from 0 to 1 over duration seconds (real time
// by default, so menus animate at time scale 0), shaped by animationCurve, and each step calls
// OnUpdate with the shaped factor. A "once" tween that reaches the end samples exactly 1, runs
// its onFinished listeners and disables itself, unless a listener replayed it. Enabling plays
// forward from the current factor (also after a reverse play); ResetToBeginning sets it to 0 and
// applies the start value at once, so enable + reset replays a tween from its start.
class UiTweener : public Component {
  public:
    UiTweener();

    float duration = 1.0f;
    float startDelay = 0.0f;
    Curve animationCurve;  // linear from (0, 0) to (1, 1)
    TweenStyle style = TweenStyle::Once;
    bool ignoreTimeScale = true;
    EventList onFinished;
    // Content: the curve's keys, made into animationCurve when the tween wakes (a subclass
    // overriding Awake calls this one); none keeps the linear curve.
    std::vector<TweenCurveKey> curveKeys;

    float tweenFactor() const { return factor_; }
    void setTweenFactor(float factor);
    // +1 forwards, -1 backwards.
    int direction() const { return direction_; }

    void PlayForward();
    void PlayReverse();
    void ResetToBeginning();
    // Applies the state at 'factor' (0..1) through OnUpdate.
    void Sample(float factor, bool isFinished);
    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    // Finds or adds a T on the object and starts it from its current value over 'duration'
    // after 'delay' seconds (both ends start at the current value; set the end after). With a
    // duration of 0 or less it samples the end at once and disables itself.
    template <class T>
    static T& Begin(GameObject& object, float duration, float delay = 0.0f) {
        return Begin<T>(object, duration, delay, [](T&) {});
    }
    // The same, with setEnd(tween) choosing the end before anything is sampled (so a duration
    // of 0 or less lands on that end at once).
    template <class T, class SetEnd>
    static T& Begin(GameObject& object, float duration, float delay, SetEnd&& setEnd) {
        Handle<T> found = object.component<T>();
        T& tween = found ? *found : object.AddComponent<T>();
        tween.restart(duration, delay, [&] { setEnd(tween); });
        return tween;
    }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  protected:
    // factor is the curve's value (usually 0..1); isFinished is true on a once tween's end.
    virtual void OnUpdate(float factor, bool isFinished) = 0;

  private:
    void restart(float duration, float delay, const std::function<void()>& setEnd);
    void finish();

    float factor_ = 0.0f;
    int direction_ = 1;
    float delayLeft_ = 0.0f;
    long long heldFrame_ = -1;  // no advance in the frame of a reset
    // Counts replays (reset, play, Begin), so finish() can tell whether a listener restarted it.
    unsigned replays_ = 0;
};

// Alpha of a toolkit widget or panel, a canvas graphic, a canvas group, or a renderer's
// material colour (the first of these on the object).
class TweenAlpha : public UiTweener {
  public:
    float from = 1.0f;
    float to = 1.0f;
    float value() const;
    void setValue(float alpha);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

// Local position, or world position when worldSpace.
class TweenPosition : public UiTweener {
  public:
    Vector3 from;
    Vector3 to;
    bool worldSpace = false;
    Vector3 value() const;
    void setValue(const Vector3& position);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenScale : public UiTweener {
  public:
    Vector3 from{1, 1, 1};
    Vector3 to{1, 1, 1};
    Vector3 value() const;
    void setValue(const Vector3& scale);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

// Local rotation between two sets of Euler angles.
class TweenRotation : public UiTweener {
  public:
    Vector3 from;
    Vector3 to;
    Quaternion value() const;
    void setValue(const Quaternion& rotation);
    void SetStartToCurrentValue() override { from = value().eulerAngles(); }
    void SetEndToCurrentValue() override { to = value().eulerAngles(); }

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

// Colour of a toolkit widget, a canvas graphic or a renderer's material.
class TweenColor : public UiTweener {
  public:
    Color from = Color::white();
    Color to = Color::white();
    Color value() const;
    void setValue(const Color& color);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace engine
