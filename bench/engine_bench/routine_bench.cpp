#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "engine/core/routine.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineScheduler;

// A clock that only counts frames: what the scheduler reads each pass. The host is a plain
// record standing in for a component; the scheduler only compares its address.
struct BenchClock : RoutineScheduler::Context {
    std::int64_t frame = 0;
    double gameTime() const override { return static_cast<double>(frame) / 60.0; }
    double realTime() const override { return static_cast<double>(frame) / 60.0; }
    std::int64_t frameCount() const override { return frame; }
    bool canHost(const Component&) const override { return true; }
    const GameObject* objectOf(const Component&) const override { return nullptr; }
    std::string describe(const Component&) const override { return "bench host"; }
    void logError(std::string_view) override {}
    void reportException(std::string_view, const Component*, std::exception_ptr) override {}
};

Routine everyFrame(std::int64_t& resumes) {
    for (;;) {
        co_await NextFrame{};
        ++resumes;
    }
}

// Routines each waiting for the next frame, resumed once per frame: the figure is the time per
// resume (items = resumes).
void BM_RoutineResumeNextFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    auto clock = std::make_unique<BenchClock>();
    BenchClock& clockRef = *clock;
    RoutineScheduler scheduler(std::move(clock));
    std::array<std::max_align_t, 1> hostStorage{};
    Component& host = reinterpret_cast<Component&>(hostStorage[0]);
    std::int64_t resumes = 0;
    for (int i = 0; i < count; ++i) {
        scheduler.start(host, everyFrame(resumes));
    }
    for (auto _ : state) {
        ++clockRef.frame;
        scheduler.resumeFrame();
    }
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(resumes);
    state.counters["ns_per_resume"] = benchmark::Counter(
        static_cast<double>(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResumeNextFrame)->Arg(1)->Arg(1000)->Arg(10000);

}  // namespace
