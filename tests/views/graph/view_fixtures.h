#pragma once
// Race data and view harnesses for the graph and map tests: cars driving round circles with a
// start/finish line crossing every lap, analysed by the real lap analysis.

#include "platform/recording_surface.h"
#include "platform/scroll_bar.h"
#include "replay/lap_analysis.h"
#include "replay/race_data.h"
#include "views/graph/graph_navigation.h"
#include "views/graph/view_context.h"
#include "views/graph/view_window.h"
#include "views/graph/view_windows.h"
#include "views/track/track_map.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace tarvex::testing {

// A car in slot `slot` driving anticlockwise round a circle of `circumference` metres centred on
// (0, 0), starting on the positive x axis at time 0 and sampled every dt seconds for `laps` laps
// and a little more. The start/finish line crosses the positive x axis. The car is analysed.
inline void add_circle_car(RaceData& race, int slot, double lap_seconds, int laps, double dt = 0.5,
                           double circumference = 1000) {
    const double radius = circumference / (2 * std::numbers::pi);
    race.start_line_x1 = radius - 20, race.start_line_z1 = 0;
    race.start_line_x2 = radius + 20, race.start_line_z2 = 0;
    const int n = std::min(max_samples, static_cast<int>(std::lround((laps * lap_seconds + 2) / dt)) + 1);
    for (int i = 1; i <= n; ++i) {
        const double t = (i - 1) * dt;
        const double angle = 2 * std::numbers::pi * t / lap_seconds;
        float* s = race.sample(i, slot);
        s[sample_time] = static_cast<float>(t);
        s[sample_x] = static_cast<float>(radius * std::cos(angle));
        s[sample_y] = 0;
        s[sample_z] = static_cast<float>(radius * std::sin(angle));
    }
    race.num_samples[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(n);
    race.num_cars = std::max(race.num_cars, slot);
    race.current_track = "Imola";
    race.track_stem = "imol";
    analyse_laps(race, slot);
}

// Both views on recording surfaces at the default sizes, the scroll bar model wired to the
// scroll-change rule, and the start-up windows.
struct ViewHarness {
    std::unique_ptr<RaceData> race_ptr = std::make_unique<RaceData>();
    RaceData& race = *race_ptr;
    ViewState view;
    RecordingSurface graph{343, 389};
    RecordingSurface track{409, 409};
    ScrollBarModel scroll;
    TrackMap map;
    ViewContext ctx{race, view, graph, track, scroll, map};
    int scroll_changes = 0;

    ViewHarness() {
        scroll.on_change = [this] {
            ++scroll_changes;
            graphviewhscroll_Change(ctx);
        };
        set_first_view_windows(track, graph, view);
    }
    ViewWindow graph_window() const { return view_window(graph); }
    ViewWindow track_window() const { return view_window(track); }
};

} // namespace tarvex::testing
