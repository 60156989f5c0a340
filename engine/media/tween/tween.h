#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"
#include "engine/media/tween/ease.h"

namespace engine {

class Sequence;
class Tweens;

// One tween of the fluent library: a value animation, a sequence or a delayed call. Tweens run
// in game time unless set to real time, start after their delay, and complete in the pass where
// their elapsed time reaches their duration, landing exactly on the end and running their
// completion callback in that same pass. Settings return the tween so calls chain:
//   tweens.to(get, set, 100.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ... });
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    // count -1 loops for ever; 0 and 1 both play once.
    Tween& setLoops(int count, LoopType type = LoopType::Restart);
    // Real time keeps the tween running at time scale 0.
    Tween& setRealTime(bool realTime = true);
    // The tween is killed silently, without callbacks, once owner() returns false.
    Tween& setOwner(std::function<bool()> ownerAlive);
    Tween& onUpdate(Callback callback);
    Tween& onComplete(Callback callback);

    // A shared handle, for keeping the tween to kill it later.
    std::shared_ptr<Tween> handle() { return shared_from_this(); }

    // Stops the tween for good; with complete, it first jumps to its end and runs its completion.
    void kill(bool complete = false);

    Ease ease() const { return ease_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    bool realTime() const { return realTime_; }
    // One cycle, delay excluded.
    float duration() const { return cycleDuration(); }
    // Seconds played since the delay ran out, over all cycles.
    float elapsed() const { return static_cast<float>(elapsed_); }
    bool isPlaying() const { return !killed_ && !completed_; }
    bool isComplete() const { return completed_; }
    bool isKilled() const { return killed_; }
    bool isNested() const { return parent_ != nullptr; }

  protected:
    explicit Tween(Tweens& owner) : tweens_(owner) {}

    virtual float cycleDuration() const = 0;
    // Shows the state at 'position' seconds into the current cycle (0..cycleDuration()).
    virtual void render(float position) = 0;
    // A new cycle begins after 'previous' ended (loops): sequences rewind their children here.
    virtual void beginCycle() {}

    // Runs a callback inside the library's exception guard.
    void call(const Callback& callback, const char* what);
    Tweens& tweens() const { return tweens_; }

  private:
    friend class Sequence;
    friend class Tweens;

    // Advances by dt seconds; returns true when the tween ended (completed or killed).
    bool advance(float dt);
    // Moves to 'total' seconds of play (delay excluded) and completes when past the end.
    void seek(double total);
    // Back to the state before it started, for a sequence's next cycle.
    void rewind();
    float totalDuration() const;  // all cycles; infinite loops give +inf
    bool ownerDead() const;
    void complete();

    Tweens& tweens_;
    Ease ease_ = Ease::OutQuad;
    float delay_ = 0.0f;
    double delayLeft_ = 0.0;
    bool delayStarted_ = false;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    std::function<bool()> ownerAlive_;
    Callback onUpdate_;
    Callback onComplete_;
    // Summed in double: float sums of frame times fall short of a whole second at 60 frames
    // per second, and the tween would end a frame late.
    double elapsed_ = 0.0;
    int cycle_ = 0;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    Sequence* parent_ = nullptr;
};

using TweenPtr = std::shared_ptr<Tween>;

// Animates a value from whatever the getter reads when the tween starts to 'end'.
template <typename T>
class ValueTween final : public Tween {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Tweens& owner, Getter getter, Setter setter, T end, float duration)
        : Tween(owner),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(end),
          duration_(duration) {}

    // Fixes the start instead of reading it from the getter.
    ValueTween& from(T start) {
        start_ = start;
        hasStart_ = true;
        return *this;
    }
    const T& endValue() const { return end_; }

  protected:
    float cycleDuration() const override { return duration_; }
    void render(float position) override {
        if (!hasStart_) {
            start_ = getter_ ? getter_() : T{};
            hasStart_ = true;
        }
        const float t = duration_ > 0.0f ? position / duration_ : 1.0f;
        if (t >= 1.0f) {
            setter_(end_);
        } else {
            setter_(interpolate(start_, end_, evaluateEase(ease(), t)));
        }
    }

  private:
    static T interpolate(const T& a, const T& b, float f) { return a + (b - a) * f; }

    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
    float duration_;
    bool hasStart_ = false;
};

// A timeline of tweens, gaps and callbacks. Appended tweens are driven by the sequence and no
// longer by the library.
class Sequence final : public Tween {
  public:
    explicit Sequence(Tweens& owner) : Tween(owner) {}

    // After everything so far.
    Sequence& append(Tween& tween);
    // At the same time as the last tween, gap or callback added.
    Sequence& join(Tween& tween);
    Sequence& insert(float atSeconds, Tween& tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(Callback callback);

  protected:
    float cycleDuration() const override { return duration_; }
    void render(float position) override;
    void beginCycle() override;

  private:
    struct Entry {
        float start = 0.0f;
        TweenPtr tween;  // empty for a callback
        Callback callback;
        bool reached = false;
        bool done = false;
    };
    void add(float start, Tween& tween);

    std::vector<Entry> entries_;
    float duration_ = 0.0f;
    float lastInsertStart_ = 0.0f;
    float position_ = -1.0f;
};

// The fluent tween library: creates tweens and advances them once per frame, after routines.
// Owned by the media system; tests can also drive one directly.
class Tweens {
  public:
    using ErrorReporter = std::function<void(const char* what, std::exception_ptr)>;

    Tweens() = default;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    template <typename T>
    ValueTween<T>& to(std::function<T()> getter, std::function<void(const T&)> setter, T end,
                      float duration) {
        auto tween = std::make_shared<ValueTween<T>>(*this, std::move(getter), std::move(setter),
                                                     end, duration);
        adopt(tween);
        return *tween;
    }
    ValueTween<float>& to(std::function<float()> getter, std::function<void(const float&)> setter,
                          float end, float duration) {
        return to<float>(std::move(getter), std::move(setter), end, duration);
    }

    Sequence& sequence();
    // Calls 'callback' after 'delay' seconds, in real time unless told otherwise.
    Tween& delayedCall(float delay, Tween::Callback callback, bool ignoreTimeScale = true);

    // Advances every running tween: game-time tweens by dt, real-time ones by realDt.
    void update(float dt, float realDt);
    void killAll(bool complete = false);
    int playingCount() const;

    void setErrorReporter(ErrorReporter reporter) { reporter_ = std::move(reporter); }
    void report(const char* what, std::exception_ptr error) const;

  private:
    void adopt(const TweenPtr& tween);

    std::vector<TweenPtr> running_;
    std::vector<TweenPtr> added_;  // created during an update; they start next pass
    bool updating_ = false;
    ErrorReporter reporter_;
};

}  // namespace engine
