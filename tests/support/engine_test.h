#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace testsupport {

// The content folder of a test, below tests/data ("core/scenes_basic").
std::filesystem::path testData(std::string_view relative);

// A temporary directory, removed with everything in it when this goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct HarnessOptions {
    std::filesystem::path contentDir;
    // Empty: in-memory preferences.
    std::filesystem::path dataDir;
    std::vector<std::string> buildList;
    std::vector<std::function<void(engine::ComponentRegistry&)>> registrations;
    std::shared_ptr<engine::MemoryControl> memory;
    // The real frame time of frame() when none is given.
    float frameTime = 1.0f / 60.0f;
};

// A fresh engine on a virtual clock: the test chooses every frame's real time.
class EngineHarness {
  public:
    explicit EngineHarness(HarnessOptions options = {});
    ~EngineHarness();

    engine::Engine& engine() { return *engine_; }
    engine::Log& log() { return engine_->log(); }
    float frameTime() const { return options_.frameTime; }
    void setFrameTime(float seconds) { options_.frameTime = seconds; }

    // Loads build index 0 (after the startup hooks).
    bool start() { return engine_->start(); }
    // One frame of `realSeconds` (default: the harness frame time).
    void frame();
    void frame(float realSeconds);
    void frames(int count);
    // Frames of `frameSeconds` until at least `seconds` of real time went by.
    void runFor(double seconds, float frameSeconds);
    void runFor(double seconds) { runFor(seconds, options_.frameTime); }
    // Frames until pred() holds (checked before each frame); false after maxFrames.
    bool runUntil(const std::function<bool()>& pred, int maxFrames = 10000);

    // The application goes to the background: pause(true) and a preferences save. No frames
    // run until foreground(); advanceBackground moves the real and wall clocks meanwhile.
    void background();
    void advanceBackground(double seconds);
    void foreground();
    // Quit: OnApplicationQuit, save, then everything is destroyed.
    void quit();

  private:
    HarnessOptions options_;
    std::unique_ptr<engine::Engine> engine_;
};

// A gtest fixture with a fresh harness per test (no content, in-memory preferences). Tests that
// need content or registrations call reset() with their options.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : harness_(std::make_unique<EngineHarness>()) {}
    void reset(HarnessOptions options) {
        harness_.reset();
        harness_ = std::make_unique<EngineHarness>(std::move(options));
    }

    EngineHarness& harness() { return *harness_; }
    engine::Engine& engine() { return harness_->engine(); }
    engine::Log& log() { return harness_->log(); }
    void frame() { harness_->frame(); }
    void frame(float realSeconds) { harness_->frame(realSeconds); }
    void frames(int count) { harness_->frames(count); }

  private:
    std::unique_ptr<EngineHarness> harness_;
};

}  // namespace testsupport
