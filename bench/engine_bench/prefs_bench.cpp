/*
 * Measures what it costs to write out a preference store of 3,000 entries, once as a full save to
 * a temporary folder and once as serialisation in memory. Both fill the store with the same
 * generated keys, so the two figures can be compared.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace {

namespace fs = std::filesystem;

// A mix like the game's store: mostly ints, some floats and strings.
void fillStore(engine::Prefs& prefs, int count) {
    // The remainder picks the type, so 3,000 keys hold 1,000 of each; Key_4, for example, is the
    // float 1.48.
    for (int i = 0; i < count; ++i) {
        const std::string key = "Key_" + std::to_string(i);
        switch (i % 3) {
            case 0:
                prefs.setInt(key, i * 7);
                break;
            case 1:
                prefs.setFloat(key, static_cast<float>(i) * 0.37f);
                break;
            default:
                prefs.setString(key, "value number " + std::to_string(i));
                break;
        }
    }
}

// Whole-store flush of 3,000 keys to disk (temporary file, fsync, rename, backup link).
void BM_PrefsFlush3000Keys(benchmark::State& state) {
    // The random suffix keeps runs at the same time out of each other's folder.
    std::random_device rd;
    const fs::path dir =
        fs::temp_directory_path() / ("driftyard-prefs-bench-" + std::to_string(rd()));
    fs::create_directories(dir);
    {
        engine::Log log;
        engine::Prefs prefs(log, dir);
        fillStore(prefs, 3000);
        int tick = 0;
        for (auto _ : state) {
            // A new value each time means every save has a change to write.
            prefs.setInt("Key_0", ++tick);
            prefs.save();
        }
        state.counters["keys"] = static_cast<double>(prefs.keys().size());
    }
    std::error_code ec;
    // The error_code form keeps a failed clean-up from throwing.
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsFlush3000Keys)->Unit(benchmark::kMillisecond);

// The serialisation alone, without the file system.
void BM_PrefsSerialize3000Keys(benchmark::State& state) {
    engine::Log log;
    engine::Prefs prefs(log);
    fillStore(prefs, 3000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefs.serialize());
    }
}
BENCHMARK(BM_PrefsSerialize3000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
