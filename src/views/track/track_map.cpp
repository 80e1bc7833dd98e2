/*
 * Draws the whole map on each call. After the title and outline note, the outline goes under the
 * lap lines (1 pixel) or, with map_wide_outline, over them (2 pixels). Then come the dashed AI
 * line, every selected lap's line, every marker, the red start/finish line and any overlay. The
 * public lap-line and marker functions check car and lap with valid_lap, then call the same
 * helpers as the full redraw.
 */
#include "views/track/track_map.h"

#include "views/graph/graph_navigation.h"
#include "views/graph/sample_range.h"
#include "views/graph/selected_laps.h"
#include "views/graph/view_window.h"
#include "views/track/map_outline.h"
#include "views/track/dashed_line.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

constexpr Rgb no_data_colour = rgb(155, 95, 95);
constexpr Rgb title_colour = rgb(95, 95, 155);
constexpr Rgb outline_pen_colour = rgb(50, 50, 50);
constexpr Rgb ai_line_colour = rgb(100, 40, 40);
constexpr Rgb marker_border_colour = rgb(0, 0, 0);
constexpr Rgb start_line_colour = rgb(255, 0, 0);
// No pen is wider than this, whatever the zoom.
constexpr double max_pen_width = 1000;

// The lap must be at least 1 because lap_end_time[c][lap - 1] is read as the lap's start.
bool valid_lap(int car, int lap) {
    return car >= 0 && car <= max_cars && lap >= 1 && lap <= max_laps;
}

void lap_line(DrawingSurface& t, const RaceData& race, int car, int lap, const SampleValues& times) {
    const auto c = static_cast<std::size_t>(car);
    const auto l = static_cast<std::size_t>(lap);
    // The window runs from the previous lap's end to this lap's end, widened by half a second each
    // way; ends at 100 and 190 give 99.5 to 190.5.
    const double lo = race.lap_end_time[c][l - 1] - 0.5, hi = race.lap_end_time[c][l] + 0.5;
    // Samples outside the lap's window are skipped: only those from the first to the last inside count.
    const SampleRange range = samples_within(times, lo, hi);
    if (range.empty()) return;
    const float* samples = race.sample(0, car);
    // Each sample spans four floats counted from sample 0's start, so sample i's coordinates sit
    // at i * 4 plus their offset.
    double x = samples[range.first * 4 + sample_x], z = samples[range.first * 4 + sample_z];
    t.point(x, z);
    for (int i = range.first + 1; i <= range.last; ++i) {
        const double time = times(i);
        // A sample outside the window is skipped without breaking the line: the next sample inside
        // it is joined to the last one drawn.
        if (!(time >= lo && time <= hi)) continue;
        const double nx = samples[i * 4 + sample_x], nz = samples[i * 4 + sample_z];
        t.line(x, z, nx, nz);
        x = nx, z = nz;
    }
}

// values: the car's samples by the graph's x quantity.
void car_marker(DrawingSurface& t, const RaceData& race, const ViewState& view, int car, int lap,
                const SampleValues& values) {
    // Written as a negation so that a NaN cursor also draws nothing.
    if (!(view.cursor_pos > 0)) return;
    const auto c = static_cast<std::size_t>(car);
    const auto l = static_cast<std::size_t>(lap);
    if (race.num_cars <= 0) return;
    // The cursor is measured from the lap's start in the graph's x quantity, so the start is a
    // distance or a time to match the values.
    const double lap_start =
        view.graph_vs_distance ? race.lap_end_dist[c][l - 1] : race.lap_end_time[c][l - 1];
    const auto p = position_on_samples(race, car, values, lap_start, view.cursor_pos);
    if (!p) return;
    const Rgb colour = t.pen_colour();
    const int width = t.pen_width();
    const ViewWindow w = view_window(t);
    // Arms are a twentieth of the window width, so the cross keeps its size on screen: a 400-unit
    // window gives 20-unit arms.
    const double arm = w.width() / 20;
    auto cross = [&] {
        t.line(p->px - arm, p->pz, p->px + arm, p->pz);
        t.line(p->px, p->pz - arm, p->px, p->pz + arm);
    };
    t.set_pen_width(3);
    t.set_pen_colour(marker_border_colour);
    cross();
    t.set_pen_width(1);
    t.set_pen_colour(colour);
    cross();
    // The pen colour is already the caller's, since the last cross was drawn in it; only the width
    // needs restoring.
    t.set_pen_width(width);
}

} // namespace

int wide_lap_pen_width(int pixel_width, double window_width) {
    // This is 1.8 world units in pixels. 800 pixels over a 400-unit window give 3.6, drawn 4 wide;
    // over 1440 units it is 1.0, raised to 2. A zero-width window gives a non-finite width and the
    // fallback 2.
    const double width = wide_lap_line_units * pixel_width / window_width;
    if (!std::isfinite(width)) return 2;
    return static_cast<int>(round_half_even(larger(2, smaller(width, max_pen_width))));
}

void draw_lap_line(DrawingSurface& t, const RaceData& race, int car, int lap) {
    if (valid_lap(car, lap)) lap_line(t, race, car, lap, SampleValues::times(race, car));
}

void draw_car_marker(DrawingSurface& t, const RaceData& race, const ViewState& view, int car, int lap) {
    if (!valid_lap(car, lap)) return;
    car_marker(t, race, view, car, lap, SampleValues::graph_values(race, car, view.graph_vs_distance));
}

void redraw_track(DrawingSurface& t, const RaceData& race, const ViewState& view, TrackMap& map) {
    t.set_background(track_background);
    t.set_font(track_font);
    t.set_draw_mode(DrawMode::copy);
    t.set_pen_width(1);
    t.clear();
    const ViewWindow w = view_window(t);

    if (race.current_track.empty()) {
        const std::string text = "No Data Loaded";
        t.set_pen_colour(no_data_colour);
        t.text((w.x_left + w.x_right) / 2 - t.text_width(text) / 2,
               (w.y_bottom + w.y_top) / 2 + t.text_height(text) / 2, text);
        return;
    }

    t.set_pen_colour(title_colour);
    t.text(w.x_left + w.width() / 40, w.y_top - t.text_height(race.current_track) / 2, race.current_track);
    draw_outline_note(t, map, race, w.y_top - 1.5 * t.text_height(race.current_track));

    if (!view.map_wide_outline) {
        t.set_pen_colour(outline_pen_colour);
        t.set_pen_width(1);
        draw_map_outline(t, map, race);
    }

    t.set_pen_width(view.map_wide_lines ? wide_lap_pen_width(t.pixel_width(), w.width()) : 1);

    if (view.view_ai_line && map.ai.ai_count > 0) {
        t.set_pen_colour(ai_line_colour);
        const int count = std::min(map.ai.ai_count, max_ai_waypoints);
        // AI waypoints are used from index 1, up to max_ai_waypoints of them.
        t.point(map.ai.ai_x[1], map.ai.ai_z[1]);
        // Dashed: its colour is close to the walls', and where it leaves the laps the gaps tell it apart.
        draw_dashed_polyline(t, map.ai.ai_x.data(), map.ai.ai_z.data(), 1, static_cast<std::size_t>(count));
    }

    for_each_selected_lap(t, race, [&](int car, int lap) { lap_line(t, race, car, lap, SampleValues::times(race, car)); });
    // This second pass puts every marker above every lap line.
    for_each_selected_lap(t, race, [&](int car, int lap) {
        car_marker(t, race, view, car, lap, SampleValues::graph_values(race, car, view.graph_vs_distance));
    });

    if (view.map_wide_outline) {
        t.set_pen_colour(outline_pen_colour);
        t.set_pen_width(2);
        draw_map_outline(t, map, race);
    }

    // Drawn after the laps and the outline so the start/finish line stays on top.
    t.set_pen_width(1);
    t.set_pen_colour(start_line_colour);
    t.line(race.start_line_x1, race.start_line_z1, race.start_line_x2, race.start_line_z2);

    if (view.map_overlay) view.map_overlay(t);
}

} // namespace tarvex
