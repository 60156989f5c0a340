#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <iostream>

#include "render_rig.h"

// One frame of the render test scene at 1280x720 on whatever GL the display offers (under
// xvfb-run, Mesa's software renderer), against a frame that only clears and swaps. Both wait
// for the GL to finish so the figures are the frame's whole cost.
namespace {

RenderRig rig() {
    std::string error;
    RenderRig made = RenderRig::make(error);
    if (!made.window) {
        std::cerr << "render_bench: " << error << '\n';
    }
    return made;
}

void BM_DrivingSceneFrame(benchmark::State& state) {
    RenderRig r = rig();
    if (!r.window) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        r.window->drawFrame();
        r.window->window().swap();
        glFinish();
    }
    state.counters["draw_calls"] = r.window->lastStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(r.window->lastStats().triangles);
}
BENCHMARK(BM_DrivingSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ClearAndSwapFrame(benchmark::State& state) {
    RenderRig r = rig();
    if (!r.window) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        glViewport(0, 0, 1280, 720);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r.window->window().swap();
        glFinish();
    }
}
BENCHMARK(BM_ClearAndSwapFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// `render_bench --shot FILE` writes the benchmarked frame as a PNG instead of measuring.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--shot") == 0) {
        RenderRig r = rig();
        std::string error;
        if (!r.window || !r.window->screenshot(argv[2], error)) {
            std::cerr << "render_bench: " << error << '\n';
            return 2;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
