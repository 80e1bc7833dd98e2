// The redraws users see, on the real main window's Qt raster surfaces (offscreen platform): the
// stand-in game's benchmark race (Monza, 22 cars, 26 laps) loaded through the window, every car's
// fastest lap selected, the cursor set, the default window size. The ceiling is the same points
// the graph and the map draw, as QPainter::drawPolyline runs (one per lap line, the pen set once per
// run) on images of the same size, format and pixel ratio, in the same run.
//
// Run as it is for pixel ratio 1; "--ratio=R" (2, or 1.5 as on a laptop scaled to 150 %) runs the
// whole program at QT_SCALE_FACTOR R (the surfaces then draw at R times the pixels, as on a
// high-density screen). The offscreen screen is made large enough for the default window at any of
// them (its own 800 x 800 pixels would shrink the window at ratio 2). "--dump=PREFIX" writes the three pictures of one full redraw as PNG files, to
// compare the pixels of two builds.

#include "app/main_view.h"
#include "platform/qt/fonts.h"
#include "platform/qt/surface_widget.h"
#include "platform/recording_surface.h"
#include "platform/scripted_dialogs.h"
#include "replay_generator.h"
#include "support/temp_dir.h"
#include "views/graph/view_context.h"
#include "views/graph/view_window.h"
#include "views/track/track_map.h"

#include "cpu_times_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// One run of connected lines in one pen, in the surface's pixels.
struct Polyline {
    QColor colour;
    int width = 1;
    QPolygonF points;
};

struct Window {
    testing::TempDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainView> view;
    SurfaceWidget *table = nullptr, *graph = nullptr, *track = nullptr;
    std::vector<Polyline> graph_runs, track_runs;
    QImage graph_image, track_image; // the ceiling's images
    ScaleWindow graph_start, track_start;
    int graph_bar_start = 0;

    Window() {
        const std::vector<std::uint8_t> bytes = tools::make_benchmark_replay(2000);
        std::ofstream(dir / "race.vcr", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(dir / "config.ini", std::ios::binary) << "[TARVEX]\r\nf1_2000_dir : c:\\f1\\\r\n";
        ProgramFolders folders;
        folders.program_dir = folders.writable_dir = dir.path().string() + "/";
        folders.data_dir = TARVEX_DATA_DIR;
        view = std::make_unique<MainView>(folders, &dialogs);
        view->start_up({(dir / "config.ini").string(), {(dir / "race.vcr").string()}, false});
        table = view->findChild<SurfaceWidget*>(QStringLiteral("table"));
        graph = view->findChild<SurfaceWidget*>(QStringLiteral("graphView"));
        track = view->findChild<SurfaceWidget*>(QStringLiteral("trackView"));
        view->state().view.cursor_pos = 40;
        view->views().redraw_all();
        graph_start = scale_window(*graph);
        track_start = scale_window(*track);
        graph_bar_start = view->findChild<QScrollBar*>(QStringLiteral("graphviewhscroll"))->value();
        graph_runs = runs_of(*graph, false);
        track_runs = runs_of(*track, true);
        graph_image = graph->picture();
        track_image = track->picture();
    }

    // The lines one redraw draws, found by drawing the same view on a recording surface of the same
    // size and window, joined into runs where each line starts at the end of the one before.
    std::vector<Polyline> runs_of(const SurfaceWidget& surface, bool map) {
        RecordingSurface rec(surface.pixel_width(), surface.pixel_height());
        set_scale_window(rec, scale_window(surface));
        ScrollBarModel bar;
        TrackMap track_map{std::filesystem::path(TARVEX_DATA_DIR) / "tracks", {}, {}};
        ViewContext ctx{view->state().program.race, view->state().view, rec, rec, bar, track_map};
        if (map)
            redraw_track(ctx);
        else
            redraw_graph(ctx);
        std::vector<Polyline> runs;
        double last_x = 0, last_y = 0;
        for (const DrawCall& c : rec.calls_of(DrawCall::Kind::line)) {
            const QColor colour(red_of(c.pen), green_of(c.pen), blue_of(c.pen));
            const QPointF a = surface.to_pixels(c.x1, c.y1), b = surface.to_pixels(c.x2, c.y2);
            if (runs.empty() || runs.back().colour != colour || runs.back().width != c.width || c.x1 != last_x ||
                c.y1 != last_y)
                runs.push_back({colour, c.width, {a}});
            runs.back().points << b;
            last_x = c.x2, last_y = c.y2;
        }
        return runs;
    }

    std::size_t points() const {
        std::size_t n = 0;
        for (const auto* runs : {&graph_runs, &track_runs})
            for (const Polyline& r : *runs) n += static_cast<std::size_t>(r.points.size());
        return n;
    }

    void restore_windows() {
        set_scale_window(*graph, graph_start);
        set_scale_window(*track, track_start);
        view->findChild<QScrollBar*>(QStringLiteral("graphviewhscroll"))->setValue(graph_bar_start);
        set_scale_window(*graph, graph_start);
    }
};

// Made on first use, gone before the application object is.
std::unique_ptr<Window> the_window;
Window& window() {
    if (!the_window) the_window = std::make_unique<Window>();
    return *the_window;
}

void BM_FullRedraw(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        w.view->views().redraw_all();
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(w.points());
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The same with View's three wide options on: every wide segment is stroked as an outline by Qt.
void BM_FullRedrawWideOptions(benchmark::State& state) {
    Window& w = window();
    ViewState& view = w.view->state().view;
    view.graph_wide_lines = view.map_wide_lines = view.map_wide_outline = true;
    for (auto _ : state) {
        w.view->views().redraw_all();
        benchmark::ClobberMemory();
    }
    view.graph_wide_lines = view.map_wide_lines = view.map_wide_outline = false;
    w.view->views().redraw_all();
}
BENCHMARK(BM_FullRedrawWideOptions)->Unit(benchmark::kMillisecond);

void BM_TableRedraw(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) w.view->views().redraw_table();
}
BENCHMARK(BM_TableRedraw)->Unit(benchmark::kMillisecond);

void BM_GraphRedraw(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) w.view->views().redraw_graph();
}
BENCHMARK(BM_GraphRedraw)->Unit(benchmark::kMillisecond);

void BM_MapRedraw(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) w.view->views().redraw_track();
}
BENCHMARK(BM_MapRedraw)->Unit(benchmark::kMillisecond);

void draw_runs(QImage& image, const std::vector<Polyline>& runs) {
    image.fill(Qt::black);
    QPainter p(&image);
    for (const Polyline& r : runs) {
        QPen pen(r.colour);
        pen.setWidth(r.width);
        pen.setCosmetic(r.width == 1); // as the surface draws them: one device pixel thin
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawPolyline(r.points);
    }
}

void BM_Ceiling_Polylines(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        draw_runs(w.graph_image, w.graph_runs);
        draw_runs(w.track_image, w.track_runs);
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(w.points());
}
BENCHMARK(BM_Ceiling_Polylines)->Unit(benchmark::kMillisecond);


// "]" then "[": each a cursor step that centres both views on the cursor and redraws them.
void BM_CursorStep(benchmark::State& state) {
    Window& w = window();
    bool forward = true;
    for (auto _ : state) {
        w.view->views().graph().key_press(forward ? ']' : '[');
        forward = !forward;
    }
    w.restore_windows();
}
BENCHMARK(BM_CursorStep)->Unit(benchmark::kMillisecond);

// "-" on the graph, from the window a load leaves.
void BM_GraphZoomOut(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.restore_windows();
        state.ResumeTiming();
        w.view->views().graph().key_press('-');
    }
    w.restore_windows();
}
BENCHMARK(BM_GraphZoomOut)->Unit(benchmark::kMillisecond);

// A drag on the map (press, one move of the rubber band, release) that zooms into a box.
void BM_MapDragZoom(benchmark::State& state) {
    Window& w = window();
    ViewModule& map = w.view->views().track();
    for (auto _ : state) {
        state.PauseTiming();
        w.restore_windows();
        state.ResumeTiming();
        map.mouse_down(1, 0, -400, 400);
        map.mouse_move(1, 0, 200, -100);
        map.mouse_up(1, 0, 300, -200);
    }
    w.restore_windows();
}
BENCHMARK(BM_MapDragZoom)->Unit(benchmark::kMillisecond);

// Every run as usual, then the full redraw against the ceiling (CPU time; the median when repeated).
class RatioReporter : public CpuTimesReporter {
public:
    explicit RatioReporter(double ratio) : ratio_(ratio) {}
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double ceiling = cpu_time("BM_Ceiling_Polylines");
        if (ceiling <= 0) return;
        std::printf("pixel ratio %g: full redraw %.2f ms = %.2f x the polyline ceiling (%.2f ms)\n", ratio_,
                    cpu_time("BM_FullRedraw"), cpu_time("BM_FullRedraw") / ceiling, ceiling);
    }

private:
    double ratio_;
};

} // namespace
} // namespace tarvex

int main(int argc, char** argv) {
    double ratio = 1;
    const char* dump = nullptr; // "--dump=PREFIX": write the three pictures as PREFIX-<view>.png and stop
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ratio=", 8) == 0) ratio = std::atof(argv[i] + 8);
        if (std::strncmp(argv[i], "--dump=", 7) == 0) dump = argv[i] + 7;
    }
    if (!(ratio >= 1 && ratio <= 4)) {
        std::fprintf(stderr, "--ratio takes a pixel ratio from 1 to 4\n");
        return 2;
    }
    if (ratio != 1) qputenv("QT_SCALE_FACTOR", QByteArray::number(ratio));
    tarvex::testing::TempDir screen_dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const auto config = screen_dir.write(
            "screen.json", std::string_view(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 3840,)"
                                            R"( "height": 2400, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})"));
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(config.string()));
    }
    QApplication app(argc, argv);
    tarvex::install_font_substitutions();
    if (dump) {
        tarvex::Window& w = tarvex::window();
        w.view->views().redraw_all();
        const QString prefix = QString::fromLocal8Bit(dump);
        const bool saved = w.table->picture().save(prefix + QStringLiteral("-table.png")) &&
                           w.graph->picture().save(prefix + QStringLiteral("-graph.png")) &&
                           w.track->picture().save(prefix + QStringLiteral("-map.png"));
        tarvex::the_window.reset();
        return saved ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    tarvex::RatioReporter reporter(ratio);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    tarvex::the_window.reset();
    return 0;
}
