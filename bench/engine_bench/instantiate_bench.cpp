#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

struct Part : engine::Component {
    float mass = 1.0f;
    engine::Vector3 offset;
    engine::Handle<engine::GameObject> link;
    void Update() override { offset.x += mass; }
};

void registerPart(engine::ComponentRegistry& reg) {
    reg.add<Part>("Part")
        .field("mass", &Part::mass)
        .field("offset", &Part::offset)
        .field("link", &Part::link);
}

// Copies a 50-object source (a root with 49 descendants, each with a component referring to
// its parent), runs creation inside the call, and destroys the copy at the end of the frame.
void BM_Instantiate50Objects(benchmark::State& state) {
    engine::EngineConfig config;
    config.registrations = {registerPart};
    engine::Engine engine{std::move(config)};
    engine::GameObject& source = engine.createObject("source");
    source.AddComponent<Part>();
    engine::GameObject* previous = &source;
    for (int i = 1; i < 50; ++i) {
        engine::GameObject& o = engine.createObject("part" + std::to_string(i));
        o.transform().setParent(i % 7 == 0 ? &source.transform() : &previous->transform());
        o.AddComponent<Part>().link = handleOf(*previous);
        previous = &o;
    }
    source.SetActive(false);  // the source itself stays out of the frame passes
    for (auto _ : state) {
        engine::GameObject& copy = engine.instantiate(source);
        benchmark::DoNotOptimize(&copy);
        state.PauseTiming();
        engine.destroy(copy);
        engine.runFrame(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate50Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
