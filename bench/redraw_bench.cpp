// A full redraw of the timing table, the telemetry graph and the track map for a 22-car field,
// every car's fastest lap selected and the cursor set, at the default window sizes (table 745 x 173
// pixels, graph 343 x 389, map 409 square) on recording surfaces that keep no calls. The ceiling is
// the cost of drawing the same points as bare lines on the same graph and map surfaces; the figure
// that matters is redraw / ceiling.

#include "platform/recording_surface.h"
#include "support/temp_dir.h"
#include "views/graph/telemetry_graph.h"
#include "views/graph/view_context.h"
#include "views/graph/view_fixtures.h"
#include "views/graph/view_windows.h"
#include "views/table/timing_table.h"
#include "views/track/track_map.h"

#include "circle_field.h"
#include "cpu_times_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace tarvex {
namespace {

struct Field {
    testing::TempDir tracks;
    std::unique_ptr<RaceData> race = std::make_unique<RaceData>();
    ViewState view;
    RecordingSurface graph{343, 389};
    RecordingSurface track{409, 409};
    RecordingSurface table{745, 173};
    MemoryTableScrollBar table_vertical{0, 0, 0}, table_horizontal{0, 0, 0};
    HotRegions regions;
    TrackMap map;
    std::vector<DrawCall> graph_lines, track_lines; // every line one redraw draws, for the ceiling

    Field() {
        map.tracks_dir = tracks.path();
        write_outline();
        add_circle_field(*race);
        // The line the field crosses; lap analysis has already run for every car.
        race->start_line_x1 = 650, race->start_line_x2 = 800;
        for (int i = 1; i <= max_ai_waypoints; ++i) {
            const double a = 2 * std::numbers::pi * i / max_ai_waypoints;
            map.ai.ai_x[static_cast<std::size_t>(i)] = 715 * std::cos(a);
            map.ai.ai_z[static_cast<std::size_t>(i)] = 715 * std::sin(a);
        }
        map.ai.ai_count = max_ai_waypoints;
        view.view_ai_line = true;
        view.cursor_pos = 10;
        set_first_view_windows(track, graph, view);
        view.cursor_pos = 10;
        reset_track_map(track); // the window every load of a new circuit leaves

        redraw();
        graph_lines = graph.calls_of(DrawCall::Kind::line);
        track_lines = track.calls_of(DrawCall::Kind::line);
        graph.set_keeping_calls(false);
        track.set_keeping_calls(false);
        table.set_keeping_calls(false);
    }

    void redraw_the_table() {
        redraw_table(*race, view.keycodes_visible, {table, table_vertical, table_horizontal, regions});
    }

    // An outline of 3000 segments: the inner and outer edge of the road and a wall.
    void write_outline() {
        std::ofstream out(map.tracks_dir / "imol.dat");
        const char* names[] = {"road", "trak", "wall"};
        const double radii[] = {690, 750, 780};
        for (int k = 0; k < 3; ++k) {
            out << names[k] << "\r\n";
            for (int i = 0; i < 1000; ++i) {
                const double a = 2 * std::numbers::pi * i / 1000, b = 2 * std::numbers::pi * (i + 1) / 1000;
                out << radii[k] * std::cos(a) << "," << radii[k] * std::sin(a) << ","
                    << radii[k] * std::cos(b) << "," << radii[k] * std::sin(b) << "\r\n";
            }
            out << "-9,-9,-9,-9\r\n";
        }
    }

    // What the window runs after a change of selection or cursor: both views in one call.
    void redraw() {
        ScrollBarModel scroll;
        ViewContext ctx{*race, view, graph, track, scroll, map};
        redraw_views(ctx, {.graph = true, .track = true});
    }
};

Field& field() {
    static Field f;
    return f;
}

void BM_FullRedraw(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        f.redraw();
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = static_cast<double>(f.graph_lines.size() + f.track_lines.size());
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

// What a change of selection costs: the table, then the map and the graph.
void BM_TableGraphMapRedraw(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        f.redraw_the_table();
        f.redraw();
        benchmark::ClobberMemory();
    }
    state.counters["regions"] = static_cast<double>(f.regions.num_hot());
}
BENCHMARK(BM_TableGraphMapRedraw)->Unit(benchmark::kMicrosecond);

void BM_TableRedraw(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state)
        f.redraw_the_table();
}
BENCHMARK(BM_TableRedraw)->Unit(benchmark::kMicrosecond);

void BM_GraphRedraw(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state)
        redraw_graph(f.graph, *f.race, f.view);
}
BENCHMARK(BM_GraphRedraw)->Unit(benchmark::kMicrosecond);

void BM_TrackRedraw(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state)
        redraw_track(f.track, *f.race, f.view, f.map);
}
BENCHMARK(BM_TrackRedraw)->Unit(benchmark::kMicrosecond);

// The ceiling: the same lines as bare polylines on the same surfaces, the pen set only when its
// colour or width changes.
void draw_bare(RecordingSurface& s, const std::vector<DrawCall>& lines) {
    s.clear();
    Rgb pen = -1;
    int width = -1;
    for (const DrawCall& l : lines) {
        if (l.pen != pen) s.set_pen_colour(pen = l.pen);
        if (l.width != width) s.set_pen_width(width = l.width);
        s.line(l.x1, l.y1, l.x2, l.y2);
    }
}

void BM_Ceiling_BareLines(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        draw_bare(f.graph, f.graph_lines);
        draw_bare(f.track, f.track_lines);
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = static_cast<double>(f.graph_lines.size() + f.track_lines.size());
}
BENCHMARK(BM_Ceiling_BareLines)->Unit(benchmark::kMicrosecond);

// Prints every run as usual and, at the end, each redraw as a multiple of the ceiling (CPU time,
// which other work on the machine disturbs less than wall time; the median of repetitions when asked).
class RatioReporter : public CpuTimesReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double ceiling = cpu_time("BM_Ceiling_BareLines");
        if (ceiling <= 0) return;
        for (const char* name :
             {"BM_TableGraphMapRedraw", "BM_FullRedraw", "BM_GraphRedraw", "BM_TrackRedraw"})
            std::printf("%-16s %.2f x the ceiling of both views\n", name, cpu_time(name) / ceiling);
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
