#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};

// One frame over many active components that each have an update handler; the figure per
// component is the frame time divided by the component count.
void BM_FrameUpdatePerComponent(benchmark::State& state) {
    engine::Engine engine{engine::EngineConfig{}};
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine.createObject("spinner").AddComponent<Spinner>();
    }
    engine.runFrame(1.0f / 60.0f);  // start pass
    for (auto _ : state) {
        engine.runFrame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdatePerComponent)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
