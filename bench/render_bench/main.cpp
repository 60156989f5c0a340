#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <functional>
#include <iostream>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "render_rig.h"

// One frame of the render test scene at 1280x720 on whatever GL the display offers (under
// xvfb-run, Mesa's software renderer), against a frame that only clears and swaps. Both wait
// for the GL to finish so the figures are the frame's whole cost.
namespace {

RenderRig rig(const std::string& scene = "RenderTest",
              const std::function<void(engine::Engine&)>& beforeStart = {}) {
    std::string error;
    RenderRig made = RenderRig::make(error, scene, beforeStart);
    if (!made.window) {
        std::cerr << "render_bench: " << error << '\n';
    }
    return made;
}

void DrawFrames(benchmark::State& state, RenderRig& r) {
    engine::mediaOf(*r.engine).setQualityLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        r.window->drawFrame();
        r.window->window().swap();
        glFinish();
    }
    state.counters["draw_calls"] = r.window->lastStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(r.window->lastStats().triangles);
}

// The shipped driving scene with the car its set-up builds from a saved "010" and the
// garage's first-run values, as a player reaches it.
void BM_ShippedDrivingSceneFrame(benchmark::State& state) {
    RenderRig r = rig("GamePlayScene", [](engine::Engine& e) {
        e.prefs().setString("CurrentCarID", "010");
        e.prefs().setFloat("CarViewDistanceMultiplier", 1.0f);
        e.prefs().setFloat("AudioVolume", 1.0f);
        e.prefs().setString("DistanceUnit", "KM");
    });
    if (!r.window) {
        state.SkipWithError("no display");
        return;
    }
    DrawFrames(state, r);
}
BENCHMARK(BM_ShippedDrivingSceneFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("quality")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_RenderTestSceneFrame(benchmark::State& state) {
    RenderRig r = rig();
    if (!r.window) {
        state.SkipWithError("no display");
        return;
    }
    DrawFrames(state, r);
}
// The argument is the quality level (0 no shadows, 1 the sun's shadow map, 2 with smoothed
// shadow edges).
BENCHMARK(BM_RenderTestSceneFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("quality")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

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

// `render_bench --shot FILE [SCENE]` writes the benchmarked frame (or SCENE's first second) as
// a PNG instead of measuring.
int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--shot") == 0) {
        RenderRig r = rig(argc == 4 ? argv[3] : "RenderTest");
        std::string error;
        if (!r.window || !r.window->screenshot(argv[2], error)) {
            std::cerr << "render_bench: " << error << '\n';
            return 2;
        }
        // Where the player's car is on the picture, for the screenshot check's probe.
        if (auto car = r.engine->findWithTag("Player")) {
            const engine::Vector3 ndc =
                r.window->viewProjection().project(car->transform().position());
            std::cout << "player-car " << (ndc.x + 1.0f) * 0.5f << ',' << (1.0f - ndc.y) * 0.5f
                      << '\n';
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
