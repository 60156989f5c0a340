/*
 * Builds an engine from test options and drives it by hand. The frame helpers end in frame(float),
 * which passes the chosen real time to runFrame, so a test decides how far the clock moves. The
 * background calls pause the application and move the clock without running a frame. TempDir
 * stands apart and supplies scratch folders.
 */
#include "tests/support/engine_test.h"

#include <atomic>
#include <chrono>
#include <random>

namespace testsupport {

std::filesystem::path testData(std::string_view relative) {
    return std::filesystem::path(DRIFTYARD_TEST_DATA) / relative;
}

TempDir::TempDir() {
    // The clock stamp and a random number together keep the folders of parallel test runs apart.
    std::random_device device;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("driftyard-test-" + std::to_string(stamp) + "-" + std::to_string(device()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

EngineHarness::EngineHarness(HarnessOptions options) : options_(std::move(options)) {
    engine::EngineConfig config;
    config.contentDir = options_.contentDir;
    config.dataDir = options_.dataDir;
    config.buildList = options_.buildList;
    config.registrations = options_.registrations;
    config.memory = options_.memory;
    engine_ = std::make_unique<engine::Engine>(std::move(config));
}

EngineHarness::~EngineHarness() = default;

void EngineHarness::frame() {
    frame(options_.frameTime);
}

void EngineHarness::frame(float realSeconds) {
    engine_->runFrame(realSeconds);
}

void EngineHarness::frames(int count) {
    for (int i = 0; i < count; ++i) {
        frame();
    }
}

void EngineHarness::runFor(double seconds, float frameSeconds) {
    // The small slack absorbs rounding in the summed frame times, which could otherwise cost one
    // extra frame. frameSeconds has to be positive, or the loop does not end.
    const double end = engine_->time().realTime() + seconds - 1e-9;
    while (engine_->time().realTime() < end) {
        frame(frameSeconds);
    }
}

bool EngineHarness::runUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) {
            return true;
        }
        frame();
    }
    // Checks the outcome of the last frame too.
    return pred();
}

void EngineHarness::background() {
    engine_->applicationPause(true);
}

void EngineHarness::advanceBackground(double seconds) {
    engine_->time().advanceRealOnly(seconds);
}

void EngineHarness::foreground() {
    engine_->applicationPause(false);
}

void EngineHarness::quit() {
    engine_->applicationQuit();
}

}  // namespace testsupport
