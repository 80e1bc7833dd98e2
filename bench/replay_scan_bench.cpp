// The replay scan and the whole load of a full-size replay: 22 cars, 27000 samples each, with
// other data between the samples. The scan is reported beside memchr over the same bytes
// looking for the marker's top byte (the candidates the scan has to look at), measured in the
// same run.

#include "replay/loading.h"
#include "replay/replay_reader.h"
#include "replay_generator.h"
#include "replay_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>

namespace {

using namespace tarvex;

// The stand-in game's benchmark race: Monza, 22 cars, 26 laps, 27000 samples per car, each sample
// among records of other data.
const std::vector<std::uint8_t>& full_replay() {
    static const std::vector<std::uint8_t> bytes = tools::make_benchmark_replay(2000);
    return bytes;
}

std::size_t sample_area_of(const std::vector<std::uint8_t>& bytes) {
    auto parsed = parse_replay_header(bytes, [](const Circuit&) { return 0; });
    return std::get<ReplayHeader>(parsed).sample_area;
}

std::size_t memchr_candidates(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::size_t hits = 0;
    const std::uint8_t* p = bytes.data() + from;
    const std::uint8_t* end = bytes.data() + bytes.size();
    while (p < end) {
        const void* hit = std::memchr(p, 0x18, static_cast<std::size_t>(end - p));
        if (!hit) break;
        ++hits;
        p = static_cast<const std::uint8_t*>(hit) + 1;
    }
    return hits;
}

void BM_MemchrCeiling(benchmark::State& state) {
    const auto& bytes = full_replay();
    const std::size_t from = sample_area_of(bytes);
    for (auto _ : state) benchmark::DoNotOptimize(memchr_candidates(bytes, from));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (bytes.size() - from)));
}
BENCHMARK(BM_MemchrCeiling)->Unit(benchmark::kMillisecond);

void BM_ReplayScan(benchmark::State& state) {
    const auto& bytes = full_replay();
    const std::size_t from = sample_area_of(bytes);
    auto race = std::make_unique<RaceData>();
    // The ceiling, measured in the same run.
    const auto ceiling_start = std::chrono::steady_clock::now();
    constexpr int ceiling_rounds = 20;
    for (int r = 0; r < ceiling_rounds; ++r) benchmark::DoNotOptimize(memchr_candidates(bytes, from));
    const double ceiling_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - ceiling_start).count() / ceiling_rounds;

    double scan_seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        race->num_samples.fill(0);
        scan_sample_area(bytes, from, [&](int car, float t, float x, float y, float z, std::size_t) {
            if (race->num_samples[car] < max_samples) {
                float* s = race->sample(++race->num_samples[car], car);
                s[0] = t, s[1] = x, s[2] = y, s[3] = z;
            }
        });
        scan_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double mb = static_cast<double>(bytes.size() - from) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (bytes.size() - from)));
    state.counters["scan_MBps"] = mb / (scan_seconds / static_cast<double>(state.iterations()));
    state.counters["memchr_MBps"] = mb / ceiling_seconds;
    state.counters["scan_vs_memchr"] = ceiling_seconds / (scan_seconds / static_cast<double>(state.iterations()));
    state.counters["samples_per_car"] = race->num_samples[1];
}
BENCHMARK(BM_ReplayScan)->Unit(benchmark::kMillisecond);

class QuietHooks : public LoadingHooks {};

void BM_LoadAndAnalyse(benchmark::State& state) {
    const auto& bytes = full_replay();
    const auto path = std::filesystem::temp_directory_path() / "tarvex-bench-full.vcr";
    {
        tools::ReplayWriter w;
        w.raw(bytes);
        w.save(path.string());
    }
    auto program = std::make_unique<ProgramState>();
    QuietHooks hooks;
    for (auto _ : state) {
        program->race.current_track.clear(); // every round loads into a cleared race
        benchmark::DoNotOptimize(read_replay_and_all(*program, path.string(), hooks));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["laps_car1"] = program->race.num_laps[1];
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAndAnalyse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
