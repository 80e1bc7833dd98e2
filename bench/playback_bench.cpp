// One frame of the race playback at x64 on the real Qt raster surface (SurfaceWidget, offscreen):
// the 22-car, 26-lap Monza race of the stand-in generator (about 27000 samples a car), every
// fastest lap selected as a load leaves it, the map 409 pixels square as the default window has it.
// A frame moves the race on by 64 x 1/60 s, centres the map on the followed car, redraws the map
// with every car's dot and number, and works out the running order with its gaps. The ceiling is
// redrawing the same map alone, with playback off; the frame's budget is 16 ms (60 Hz).

#include "platform/qt/surface_widget.h"
#include "platform/recording_surface.h"
#include "platform/qt_application.h"
#include "replay/loading.h"
#include "replay_generator.h"
#include "replay_writer.h"
#include "support/temp_dir.h"
#include "views/graph/view_windows.h"
#include "views/playback/playback_cars.h"
#include "views/playback/race_progress.h"
#include "views/track/track_map.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace tarvex {
namespace {

class QuietHooks : public LoadingHooks {};

struct Race {
    testing::TempDir dir;
    std::unique_ptr<ProgramState> program = std::make_unique<ProgramState>();
    ViewState view;
    TrackMap map;
    SurfaceWidget* track = nullptr; // the map's surface, as in the window
    std::unique_ptr<RaceProgress> progress;

    Race() {
        testing::qt_application();
        const auto path = dir.path() / "race.vcr";
        tools::ReplayWriter w;
        w.raw(tools::make_benchmark_replay(2000));
        w.save(path.string());
        QuietHooks hooks;
        read_replay_and_all(*program, path.string(), hooks);
        map.tracks_dir = TARVEX_TRACKS_DIR;
        track = new SurfaceWidget;
        track->resize(409, 409);
        RecordingSurface unused_graph(343, 389);
        set_first_view_windows(*track, unused_graph, view);
        reset_track_map(*track);
        progress = std::make_unique<RaceProgress>(program->race);
    }
};

Race& race() {
    static Race* r = new Race; // kept to the end: Qt's statics outlive no destructor here
    return *r;
}

void BM_MapRedrawAlone(benchmark::State& state) {
    Race& r = race();
    r.view.map_overlay = nullptr;
    for (auto _ : state) redraw_track(*r.track, r.program->race, r.view, r.map);
    state.counters["cars"] = r.program->race.num_cars;
}
BENCHMARK(BM_MapRedrawAlone)->Unit(benchmark::kMillisecond);

void BM_PlaybackFrameX64(benchmark::State& state) {
    Race& r = race();
    const RaceData& race_data = r.program->race;
    const double first = r.progress->first_time(), last = r.progress->last_time();
    double time = first;
    r.view.map_overlay = [&](DrawingSurface& s) { draw_playback_cars(s, race_data, *r.progress, time); };
    std::size_t drawn = 0;
    for (auto _ : state) {
        time += 64.0 / 60;
        if (time > last) time = first;
        const CarAtTime followed = r.progress->car_at(1, time);
        if (followed.state == CarState::running) centre_map_on(*r.track, followed.x, followed.z);
        redraw_track(*r.track, race_data, r.view, r.map);
        const std::vector<OrderEntry> order = r.progress->running_order(time);
        drawn += order.size();
        benchmark::DoNotOptimize(order.data());
    }
    r.view.map_overlay = nullptr;
    reset_track_map(*r.track);
    state.counters["cars"] = race_data.num_cars;
    state.counters["laps"] = race_data.num_laps[1];
    benchmark::DoNotOptimize(drawn);
}
BENCHMARK(BM_PlaybackFrameX64)->Unit(benchmark::kMillisecond);

// What playback adds to a frame: every car's dot and number, and the running order with its gaps.
void BM_PlaybackCarsAndOrderOnly(benchmark::State& state) {
    Race& r = race();
    const RaceData& race_data = r.program->race;
    const double first = r.progress->first_time(), last = r.progress->last_time();
    double time = first;
    for (auto _ : state) {
        time += 64.0 / 60;
        if (time > last) time = first;
        draw_playback_cars(*r.track, race_data, *r.progress, time);
        const std::vector<OrderEntry> order = r.progress->running_order(time);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_PlaybackCarsAndOrderOnly)->Unit(benchmark::kMillisecond);

// Building the positions once per load (a walk over every sample).
void BM_PlaybackIndexBuild(benchmark::State& state) {
    Race& r = race();
    for (auto _ : state) benchmark::DoNotOptimize(RaceProgress(r.program->race).last_time());
}
BENCHMARK(BM_PlaybackIndexBuild)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tarvex

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
