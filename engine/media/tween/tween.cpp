/*
 * Plays tweens by elapsed time. Tweens::update calls advance on each top-level tween; advance uses
 * up the delay and passes the rest to seek, which turns total play time into a cycle number and a
 * position for the virtual render. A Sequence is itself a tween whose render seeks its children,
 * so nested tweens skip advance. Tweens created during a pass wait in added_ until the loop ends.
 * Exceptions from callbacks go to the reporter and play goes on, while one that escapes advance
 * kills that tween.
 */
#include "engine/media/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/media/end_tolerance.h"

namespace engine {

namespace {
// Bounds the cycles one pass may run through, so a tiny looping tween cannot stall a frame.
constexpr int kMaxCyclesPerPass = 10000;
}  // namespace

Tween& Tween::setEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    // Read once, when the countdown starts or when a sequence adds the tween, so a later change
    // does not move either.
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
    // Keeps loops_ at either -1 or at least 1: -5 becomes -1 and 0 becomes 1.
    loops_ = count < 0 ? -1 : std::max(1, count);
    loopType_ = type;
    return *this;
}

Tween& Tween::setRealTime(bool realTime) {
    realTime_ = realTime;
    return *this;
}

Tween& Tween::setOwner(std::function<bool()> ownerAlive) {
    ownerAlive_ = std::move(ownerAlive);
    return *this;
}

Tween& Tween::onUpdate(Callback callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::onComplete(Callback callback) {
    onComplete_ = std::move(callback);
    return *this;
}

void Tween::kill(bool complete) {
    if (killed_ || completed_) {
        return;
    }
    // An endless tween has no end to jump to, so it is only stopped.
    if (complete && loops_ >= 0) {
        try {
            seek(totalDuration());
        } catch (...) {
            tweens_.report("tween kill", std::current_exception());
        }
    }
    killed_ = true;
}

void Tween::call(const Callback& callback, const char* what) {
    if (!callback) {
        return;
    }
    try {
        callback();
    } catch (...) {
        tweens_.report(what, std::current_exception());
    }
}

float Tween::totalDuration() const {
    if (loops_ < 0) {
        return std::numeric_limits<float>::infinity();
    }
    return cycleDuration() * static_cast<float>(loops_);
}

bool Tween::ownerDead() const {
    return ownerAlive_ && !ownerAlive_();
}

void Tween::complete() {
    // Set before the callback, so a kill(true) made inside it returns at once instead of
    // completing again.
    completed_ = true;
    call(onComplete_, "tween completion");
}

bool Tween::advance(float dt) {
    if (killed_ || completed_) {
        return true;
    }
    if (ownerDead()) {
        killed_ = true;
        return true;
    }
    if (!delayStarted_) {
        delayStarted_ = true;
        delayLeft_ = delay_;
    }
    double step = dt;
    if (delayLeft_ > 0.0) {
        delayLeft_ -= step;
        // A remainder within the tolerance counts as a finished delay, so rounding does not cost a
        // frame.
        if (delayLeft_ > kMediaEndTolerance) {
            return false;
        }
        // Time past the delay is played, not lost: a 0.5 s delay with 0.3 s steps ends 0.1 s into
        // the tween on the second pass.
        step = std::max(0.0, -delayLeft_);
        delayLeft_ = 0.0;
    }
    seek(elapsed_ + step);
    return killed_ || completed_;
}

void Tween::seek(double total) {
    started_ = true;
    elapsed_ = total;
    const float cycle = cycleDuration();
    const bool pingPong = loopType_ == LoopType::PingPong;
    // An odd ping-pong cycle runs backwards, so it ends at 0 instead of at the full length.
    const auto cycleEnd = [&](int c) { return pingPong && (c % 2 == 1) ? 0.0f : cycle; };
    // An endless tween without length would never get anywhere: it plays once.
    const bool endless = loops_ < 0 && cycle > 0.0f;
    const float whole = endless ? std::numeric_limits<float>::infinity()
                                : cycle * static_cast<float>(std::max(1, loops_));

    if (total >= static_cast<double>(whole) - kMediaEndTolerance) {
        const int last = std::max(1, loops_) - 1;
        int guard = 0;
        // Each skipped cycle is shown at its end before the next begins, so a sequence still fires
        // the entries it jumped over.
        while (cycle_ < last && guard++ < kMaxCyclesPerPass) {
            render(cycleEnd(cycle_));
            ++cycle_;
            beginCycle();
        }
        render(cycleEnd(last));
        call(onUpdate_, "tween update");
        complete();
        return;
    }

    // With a 2 s cycle and total 2.5, target is 1 and position 0.5; ping-pong shows that as 1.5. A
    // zero-length cycle has already completed above, so it never divides here.
    const int target = static_cast<int>(std::floor(total / cycle));
    int guard = 0;
    while (cycle_ < target && guard++ < kMaxCyclesPerPass) {
        render(cycleEnd(cycle_));
        ++cycle_;
        beginCycle();
    }
    float position = static_cast<float>(total - static_cast<double>(target) * cycle);
    if (pingPong && (target % 2 == 1)) {
        position = cycle - position;
    }
    render(position);
    // Runs once for a seek, however many cycles it crossed.
    call(onUpdate_, "tween update");
}

void Tween::rewind() {
    // A tween that never started is not rendered, since that would make a value tween read its
    // getter too early. killed_ is left alone, so a killed child stays dead.
    if (started_) {
        render(0.0f);
    }
    elapsed_ = 0.0;
    cycle_ = 0;
    started_ = false;
    completed_ = false;
    delayStarted_ = false;
    beginCycle();
}

// ---- Sequence ----

void Sequence::add(float start, Tween& tween) {
    // Makes isNested() true, so Tweens::update skips the tween and drops it from its list; the
    // entry's shared pointer keeps it alive.
    tween.parent_ = this;
    // A nested tween's delay shifts it along the timeline instead of holding it back.
    const float begin = start + tween.delay();
    entries_.push_back({begin, tween.shared_from_this(), {}, false, false});
    lastInsertStart_ = start;
    // An endless child counts as one cycle, or the sequence itself would have infinite length.
    // Starting at 1 with delay 0.5 and length 2, a child stretches duration_ to at least 3.5.
    const float length = tween.loops() < 0 ? tween.duration() : tween.totalDuration();
    duration_ = std::max(duration_, begin + length);
}

Sequence& Sequence::append(Tween& tween) {
    add(duration_, tween);
    return *this;
}

Sequence& Sequence::join(Tween& tween) {
    add(lastInsertStart_, tween);
    return *this;
}

Sequence& Sequence::insert(float atSeconds, Tween& tween) {
    add(std::max(0.0f, atSeconds), tween);
    return *this;
}

// A gap and a callback also count as the last thing added: a join after them starts with them.
Sequence& Sequence::appendInterval(float seconds) {
    lastInsertStart_ = duration_;
    duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::appendCallback(Callback callback) {
    lastInsertStart_ = duration_;
    entries_.push_back({duration_, nullptr, std::move(callback), false, false});
    return *this;
}

void Sequence::render(float position) {
    // Entries marked done would otherwise be skipped while the timeline runs back.
    if (position < position_) {
        beginCycle();  // played backwards (ping-pong): replay from the start
    }
    position_ = position;
    for (Entry& entry : entries_) {
        if (entry.done || position < entry.start) {
            continue;
        }
        entry.reached = true;
        if (!entry.tween) {
            entry.done = true;
            call(entry.callback, "sequence callback");
            continue;
        }
        Tween& child = *entry.tween;
        if (child.isKilled()) {
            entry.done = true;
            continue;
        }
        // Clamped to the child's length, so a frame that overshoots still lands on its end and
        // completes it.
        child.seek(std::min(position - entry.start,
                            child.loops() < 0 ? child.duration() : child.totalDuration()));
        entry.done = child.isComplete();
    }
}

void Sequence::beginCycle() {
    // Goes in reverse so that when several entries drive the same value, the earliest one restores
    // its start last.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->tween && it->reached) {
            it->tween->rewind();
        }
        it->reached = false;
        it->done = false;
    }
    // Below every real position, so the next render, even at 0, does not count as backwards.
    position_ = -1.0f;
}

// ---- Tweens ----

void Tweens::adopt(const TweenPtr& tween) {
    (updating_ ? added_ : running_).push_back(tween);
}

Sequence& Tweens::sequence() {
    auto tween = std::make_shared<Sequence>(*this);
    adopt(tween);
    return *tween;
}

Tween& Tweens::delayedCall(float delay, Tween::Callback callback, bool ignoreTimeScale) {
    // A value tween over nothing: its completion is the call.
    auto tween = std::make_shared<ValueTween<float>>(
        *this, [] { return 0.0f; }, [](const float&) {}, 0.0f, std::max(0.0f, delay));
    // The delay is the tween's length, so elapsed() counts it down.
    tween->setRealTime(ignoreTimeScale).setEase(Ease::Linear).onComplete(std::move(callback));
    adopt(tween);
    return *tween;
}

void Tweens::update(float dt, float realDt) {
    updating_ = true;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        Tween& tween = *running_[i];
        if (tween.isNested()) {
            continue;
        }
        try {
            tween.advance(tween.realTime() ? realDt : dt);
        } catch (...) {
            report("tween", std::current_exception());
            tween.killed_ = true;
        }
    }
    // Erasing waits until the loop is over, since it would shift the indices in use.
    std::erase_if(running_, [](const TweenPtr& t) {
        return t->isNested() || t->isKilled() || t->isComplete();
    });
    for (auto& tween : added_) {
        running_.push_back(std::move(tween));
    }
    added_.clear();
    updating_ = false;
}

void Tweens::killAll(bool complete) {
    // Works on a copy because completion callbacks may create tweens and grow the lists.
    auto all = running_;
    all.insert(all.end(), added_.begin(), added_.end());
    for (auto& tween : all) {
        if (!tween->isNested()) {
            tween->kill(complete);
        }
    }
    // During a pass the lists belong to update, which removes the killed tweens itself.
    if (!updating_) {
        running_.clear();
        added_.clear();
    }
}

int Tweens::playingCount() const {
    int count = 0;
    for (const auto* list : {&running_, &added_}) {
        for (const auto& tween : *list) {
            count += !tween->isNested() && tween->isPlaying() ? 1 : 0;
        }
    }
    return count;
}

void Tweens::report(const char* what, std::exception_ptr error) const {
    if (reporter_) {
        reporter_(what, error);
    }
}

}  // namespace engine
