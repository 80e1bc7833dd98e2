// The lap analysis on the 22-car field of redraw_bench (circles of 4.4 to 4.7 km, about 27000
// samples per car), every car's fastest lap selected and the cursor set, on the surface users see:
// a Qt raster SurfaceWidget of the default graph size (343 x 389 pixels), offscreen.
//
// - BM_GraphRedraw_Ceiling: the graph as it is drawn without "Delta Time", the ceiling.
// - BM_GraphRedrawWithDelta: the same redraw with the delta panel: 22 delta traces computed and drawn.
// - BM_DeltaTraces: the delta computation alone.
// - BM_SectorTimes beside BM_LapAnalysis_Ceiling: the sector times of every lap of the field against
//   the lap analysis of the same field (both run once per load or Lap Details, not per redraw).

#include "platform/qt/surface_widget.h"
#include "platform/qt_application.h"
#include "replay/sectors.h"
#include "views/graph/delta_panel.h"
#include "views/graph/telemetry_graph.h"
#include "views/graph/view_fixtures.h"
#include "views/graph/view_windows.h"

#include <QApplication>

#include "circle_field.h"
#include "cpu_times_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace tarvex {
namespace {

struct Field {
    std::unique_ptr<RaceData> race = std::make_unique<RaceData>();
    ViewState view;
    SurfaceWidget* graph = nullptr;
    RecordingSurface track{409, 409};
    SectorLines lines;

    Field() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        testing::qt_application();
        graph = new SurfaceWidget;
        graph->resize(343, 389);
        add_circle_field(*race);
        set_first_view_windows(track, *graph, view);
        view.cursor_pos = 10;
        update_sector_lines(lines, *race);
    }
};

Field& field() {
    static Field f;
    return f;
}

void BM_GraphRedraw_Ceiling(benchmark::State& state) {
    Field& f = field();
    f.view.delta_time = false;
    for (auto _ : state) redraw_graph(*f.graph, *f.race, f.view);
}
BENCHMARK(BM_GraphRedraw_Ceiling)->Unit(benchmark::kMicrosecond);

void BM_GraphRedrawWithDelta(benchmark::State& state) {
    Field& f = field();
    f.view.delta_time = true;
    for (auto _ : state) redraw_graph(*f.graph, *f.race, f.view);
    f.view.delta_time = false;
    state.counters["laps"] = static_cast<double>(delta_traces(*f.race, f.view, {1, f.race->best_lap[1]}).size());
}
BENCHMARK(BM_GraphRedrawWithDelta)->Unit(benchmark::kMicrosecond);

void BM_DeltaTraces(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) benchmark::DoNotOptimize(delta_traces(*f.race, f.view, {1, f.race->best_lap[1]}));
}
BENCHMARK(BM_DeltaTraces)->Unit(benchmark::kMicrosecond);

void BM_LapAnalysis_Ceiling(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state)
        for (int c = 1; c <= max_cars; ++c) analyse_laps(*f.race, c);
}
BENCHMARK(BM_LapAnalysis_Ceiling)->Unit(benchmark::kMillisecond);

void BM_SectorTimes(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) benchmark::DoNotOptimize(compute_sector_times(*f.race, f.lines));
}
BENCHMARK(BM_SectorTimes)->Unit(benchmark::kMillisecond);

class RatioReporter : public CpuTimesReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ratio = [&](const char* name, const char* ceiling) {
            if (cpu_time(ceiling) > 0)
                std::printf("%-24s %.2f x %s\n", name, cpu_time(name) / cpu_time(ceiling), ceiling);
        };
        ratio("BM_GraphRedrawWithDelta", "BM_GraphRedraw_Ceiling");
        ratio("BM_DeltaTraces", "BM_GraphRedraw_Ceiling");
        ratio("BM_SectorTimes", "BM_LapAnalysis_Ceiling");
    }
};

} // namespace
} // namespace tarvex

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tarvex::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
