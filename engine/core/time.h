#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The engine's clocks. The engine advances them once per frame; game code reads them.
//   game frame time = min(real frame time, max frame time) x time scale
// Inside a physics step frameTime() reads the fixed step. A time scale set during a frame
// applies from the next frame.
class Time {
  public:
    using WallClock = std::chrono::system_clock;

    // Game seconds of this frame (the fixed step inside a physics step).
    float frameTime() const { return inPhysicsStep_ ? fixedStep_ : frameTime_; }
    // Real seconds of this frame, unscaled and uncapped.
    float realFrameTime() const { return realFrameTime_; }
    // Game seconds since start (holds at time scale 0).
    double time() const { return gameTime_; }
    // Real seconds since start (runs in the background too).
    double realTime() const { return realTime_; }
    std::int64_t frameCount() const { return frameCount_; }

    float timeScale() const { return pendingTimeScale_; }
    // The scale the current frame runs at (timeScale() may already hold the next one).
    float frameTimeScale() const { return timeScale_; }
    // Negative or NaN values are taken as 0.
    void setTimeScale(float scale);

    // The fixed steps the loop can run: a smaller one would make a frame run for ever, a
    // larger one would make the simulation meaningless.
    static constexpr float kMinFixedStep = 0.0005f;
    static constexpr float kMaxFixedStep = 0.1f;
    float fixedStep() const { return fixedStep_; }
    // Values outside kMinFixedStep..kMaxFixedStep (and NaN) are refused: the step stays as it
    // was and the call returns false.
    bool setFixedStep(float seconds);
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // The cap on one frame's game time (and with it the physics steps of one frame).
    float maxFrameTime() const { return maxFrameTime_; }
    void setMaxFrameTime(float seconds);

    // Recorded only; the headless loop does not sleep.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Local "now". It starts at the host clock (or a time tests set) and advances with real
    // time only, so tests control it fully.
    WallClock::time_point wallNow() const { return wallNow_; }
    void setWallNow(WallClock::time_point now) { wallNow_ = now; }
    // An explicit "never": the earliest representable time point.
    static constexpr WallClock::time_point never() { return WallClock::time_point::min(); }

    // --- driven by the engine ---
    // Starts a frame of `realSeconds`: applies a pending time scale, advances every clock.
    void beginFrame(float realSeconds);
    // Real time passing without frames (the application in the background).
    void advanceRealOnly(double realSeconds);
    void setInPhysicsStep(bool inStep) { inPhysicsStep_ = inStep; }
    // Clears every clock back to the start (test resets).
    void reset();

  private:
    float frameTime_ = 0.0f;
    float realFrameTime_ = 0.0f;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    float pendingTimeScale_ = 1.0f;
    float fixedStep_ = 0.02f;
    float maxFrameTime_ = 1.0f / 3.0f;
    int targetFrameRate_ = -1;
    bool inPhysicsStep_ = false;
    WallClock::time_point wallNow_ = WallClock::now();
};

}  // namespace engine
