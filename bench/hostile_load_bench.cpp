// Loading hostile replays (the whole path: read, scan, lap analysis of every car) beside a normal
// replay of the same size, which is the ceiling they are held to:
// - a 22-car race of 300 s whose cars hold two sample times of 1e20 next to a crossing
//   (lap analysis once never ended on such times);
// - a 22-car file whose samples lie 299.9 s apart, so every crossing's refinement walks segments
//   just under five minutes long (once a million points per crossing, over 3 s in all).

#include "hostile_replays.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace tarvex {
namespace {

struct Files {
    testing::TempDir dir;
    std::string normal_race, huge_times, normal_small, slow_segments;

    Files() {
        auto plain = [](int, float t) { return t; };
        normal_race = dir.write("normal_race.vcr", fuzz::circling(max_cars, 300, plain).bytes()).string();
        huge_times = dir.write("huge_times.vcr", fuzz::circling(max_cars, 300, [](int k, float t) {
                                                     return k == 597 || k == 598 ? 1e20f : t;
                                                 }).bytes())
                         .string();
        // As many samples as the slow file (7 a car), 0.1 s apart.
        normal_small = dir.write("normal_small.vcr", fuzz::circling(max_cars, 1.6, plain).bytes()).string();
        slow_segments = dir.write("slow_segments.vcr", fuzz::slow_segments().bytes()).string();
    }
};

const Files& files() {
    static const Files f;
    return f;
}

void load(benchmark::State& state, const std::string& path) {
    auto program = std::make_unique<ProgramState>();
    LoadingHooks quiet;
    for (auto _ : state) {
        program->race.clear();
        program->race.current_track.clear();
        if (!read_replay_and_all(*program, path, quiet)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(program->race.num_laps[1]);
    }
    int laps = 0;
    for (int c = 1; c <= program->race.num_cars; ++c) laps += program->race.num_laps[c];
    state.counters["cars"] = program->race.num_cars;
    state.counters["laps"] = laps;
}

void BM_Ceiling_NormalRace22Cars300s(benchmark::State& state) { load(state, files().normal_race); }
void BM_HugeSampleTimes1e20(benchmark::State& state) { load(state, files().huge_times); }
void BM_Ceiling_NormalSmall22Cars(benchmark::State& state) { load(state, files().normal_small); }
void BM_SegmentsJustUnder300s22Cars(benchmark::State& state) { load(state, files().slow_segments); }

BENCHMARK(BM_Ceiling_NormalRace22Cars300s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeSampleTimes1e20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ceiling_NormalSmall22Cars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentsJustUnder300s22Cars)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tarvex

BENCHMARK_MAIN();
