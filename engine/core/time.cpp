/*
 * Advances a capped and scaled game clock beside uncapped real and wall clocks, all from the real
 * seconds passed in, and ignores settings it cannot use.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

void Time::setTimeScale(float scale) {
    // Infinity or NaN would make the game clock and the physics steps unbounded: refused.
    if (!std::isfinite(scale)) {
        return;
    }
    pendingTimeScale_ = scale < 0.0f ? 0.0f : scale;
}

bool Time::setFixedStep(float seconds) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused.
    if (!(seconds >= kMinFixedStep && seconds <= kMaxFixedStep)) {
        return false;
    }
    fixedStep_ = seconds;
    return true;
}

void Time::setMaxFrameTime(float seconds) {
    if (seconds > 0.0f && std::isfinite(seconds)) {
        maxFrameTime_ = seconds;
    }
}

void Time::beginFrame(float realSeconds) {
    if (!(realSeconds >= 0.0f) || !std::isfinite(realSeconds)) {
        realSeconds = 0.0f;
    }
    timeScale_ = pendingTimeScale_;
    realFrameTime_ = realSeconds;
    // With the default cap of 1/3, a 2 second frame at scale 0.5 adds about 0.167 game seconds.
    frameTime_ = std::min(realSeconds, maxFrameTime_) * timeScale_;
    gameTime_ += frameTime_;
    advanceRealOnly(realSeconds);
    ++frameCount_;
}

void Time::advanceRealOnly(double realSeconds) {
    if (!(realSeconds > 0.0)) {
        return;
    }
    realTime_ += realSeconds;
    wallNow_ +=
        std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(realSeconds));
}

void Time::reset() {
    // A fresh Time reads the host clock again, which would lose a time set through setWallNow.
    const auto wall = wallNow_;
    *this = Time();
    wallNow_ = wall;
}

}  // namespace engine
