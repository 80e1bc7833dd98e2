// Choosing the map's outline after a load, on the stand-in game's full-size race (Monza, 22 cars,
// 27000 samples each), beside the plain load and analysis of the same file measured in the same run
// as the ceiling (processor time, best of five loads): the check of the shipped outline (it fits), the check
// of all four placements (the cars drive a mirrored Monza) and the outline made from the replay (no outline
// file).

#include "replay/loading.h"
#include "replay_generator.h"
#include "replay_writer.h"
#include "views/track/outline_fit.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <time.h>

namespace {

using namespace tarvex;

// Processor time of this process in seconds: on the shared machine the wall clock mostly measures
// the other programs.
double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Loaded {
    std::unique_ptr<ProgramState> program = std::make_unique<ProgramState>();
    double load_seconds = 0; // one plain load and analysis, the best of a few
    std::vector<OutlineRecord> monza;
};

const Loaded& loaded() {
    static const Loaded l = [] {
        Loaded l;
        const auto path = std::filesystem::temp_directory_path() / "tarvex-bench-outline.vcr";
        tools::ReplayWriter w;
        w.raw(tools::make_benchmark_replay(2000));
        w.save(path.string());
        LoadingHooks hooks;
        l.load_seconds = 1e9;
        for (int round = 0; round < 5; ++round) {
            l.program->race.current_track.clear();
            const double start = cpu_seconds();
            read_replay_and_all(*l.program, path.string(), hooks);
            l.load_seconds = std::min(l.load_seconds, cpu_seconds() - start);
        }
        std::filesystem::remove(path);
        std::ifstream in(std::string(TARVEX_SOURCE_DIR) + "/data/tracks/monz.dat", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        l.monza = parse_track_outline(text.str());
        return l;
    }();
    return l;
}

// The same race driven mirrored across the road's axis at the start/finish line.
const RaceData& mirrored_race() {
    static const std::unique_ptr<RaceData> race = [] {
        auto r = std::make_unique<RaceData>(loaded().program->race);
        const StartFinishLine line{r->start_line_x1, r->start_line_z1, r->start_line_x2, r->start_line_z2};
        for (int c = 1; c <= r->num_cars; ++c)
            for (int i = 1; i <= r->num_samples[c]; ++i) {
                float* s = r->sample(i, c);
                if (s[sample_x] <= -99999) continue;
                const FitPoint p =
                    place_point({s[sample_x], s[sample_z]}, OutlinePlacement::mirrored_across_road, line);
                s[sample_x] = static_cast<float>(p.x), s[sample_z] = static_cast<float>(p.z);
            }
        return r;
    }();
    return *race;
}

void report(benchmark::State& state, const OutlineFit& fit, double seconds) {
    const double per_round = seconds / static_cast<double>(state.iterations());
    state.counters["fit_ms"] = per_round * 1e3;
    state.counters["load_ms"] = loaded().load_seconds * 1e3;
    state.counters["fit_vs_load"] = per_round / loaded().load_seconds;
    state.counters["median_m"] = fit.median_distance.value_or(-1);
}

template <class Fit> void run(benchmark::State& state, Fit fit_once) {
    OutlineFit fit;
    double seconds = 0;
    for (auto _ : state) {
        const double start = cpu_seconds();
        fit = fit_once();
        seconds += cpu_seconds() - start;
        benchmark::DoNotOptimize(fit);
    }
    report(state, fit, seconds);
}

void BM_PlainLoadCeiling(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(loaded().load_seconds);
    state.counters["load_ms"] = loaded().load_seconds * 1e3;
}
BENCHMARK(BM_PlainLoadCeiling)->Iterations(1);

void BM_FitShipped(benchmark::State& state) {
    run(state, [] { return fit_outline(loaded().monza, loaded().program->race); });
}
BENCHMARK(BM_FitShipped)->Unit(benchmark::kMillisecond);

void BM_FitMirrored(benchmark::State& state) {
    run(state, [] { return fit_outline(loaded().monza, mirrored_race()); });
}
BENCHMARK(BM_FitMirrored)->Unit(benchmark::kMillisecond);

void BM_MadeFromReplay(benchmark::State& state) {
    run(state, [] { return fit_outline({}, loaded().program->race); });
}
BENCHMARK(BM_MadeFromReplay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
