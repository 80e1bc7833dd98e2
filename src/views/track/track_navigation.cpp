/*
 * Turns mouse and key input on trackView into window changes and graph cursor moves. A nonzero
 * drag_start_x is taken as a drag in progress: MouseDown starts it and MouseMove draws the rubber
 * band. MouseUp ends it, then either zooms into the box or treats it as a click that moves the
 * cursor to the nearest reference-lap sample. Wheel and zoom keys go through zoom_map_about, and
 * each change redraws.
 */
#include "views/track/track_navigation.h"

#include "views/graph/graph_navigation.h"
#include "views/graph/view_window.h"
#include "views/track/map_fit.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

NearestLapPoint nearest_reference_point(const RaceData& race, double x, double y) {
    NearestLapPoint best;
    const int lap = race.best_lap[1];
    if (race.num_cars <= 0 || lap < 1 || lap > max_laps) return best;
    const auto l = static_cast<std::size_t>(lap);
    const double t0 = race.lap_end_time[1][l - 1], t1 = race.lap_end_time[1][l];
    const double s0 = race.lap_end_dist[1][l - 1];
    // Samples are read from index 1 up to num_samples, capped at max_samples.
    const int n = std::clamp<int>(race.num_samples[1], 0, max_samples);
    double d_best = 9999999;
    for (int i = 1; i <= n; ++i) {
        const float* s = race.sample(i, 1);
        const double t = s[sample_time];
        if (!(t >= t0 - map_click_margin && t <= t1 + map_click_margin)) continue;
        const double dx = x - s[sample_x], dz = y - s[sample_z];
        // Squared distances are compared, so the starting 9999999 ignores samples farther than
        // about 3162 units.
        const double d = dx * dx + dz * dz;
        if (d < d_best) {
            d_best = d;
            best.t_best = t - t0;
            best.s_best = race.car_dist(i, 1) - s0;
        }
    }
    return best;
}

void trackView_MouseDown(ViewContext& ctx, bool left_button, double x, double y) {
    if (left_button && ctx.race.num_cars > 0) start_drag(ctx.view, x, y);
}

void trackView_MouseMove(ViewContext& ctx, double x, double y) {
    if (ctx.view.drag_start_x != 0) draw_rubber_band(ctx.track_view, ctx.view, x, y);
}

void trackView_MouseUp(ViewContext& ctx, double x, double y) {
    ViewState& v = ctx.view;
    if (v.drag_start_x == 0) return;
    const DragBox b = end_drag(v, x, y); // the drag ends in every case
    // Half the box's smaller side decides. In a 1000-unit window a 120 by 80 box gives 40, a share
    // of 0.04, so it is a click; a 200 by 150 box gives 75, a share of 0.075, and zooms to a
    // 150-unit square about the box's centre.
    double half = smaller(b.w, b.h) / 2;
    if (half / view_window(ctx.track_view).width() > map_zoom_share) {
        half = larger(half, map_min_zoom_half);
        set_view_window(ctx.track_view, b.cx - half, b.cx + half, b.cy - half, b.cy + half);
        redraw_track(ctx);
        return;
    }
    const RaceData& race = ctx.race;
    if (race.num_cars <= 0 || race.best_lap[1] <= 0) return;
    const NearestLapPoint nearest = nearest_reference_point(race, x, y);
    set_view_window(ctx.track_view, b.cx - map_click_half, b.cx + map_click_half, b.cy - map_click_half,
                    b.cy + map_click_half);
    // The cursor takes the lap time or the lap distance, to match what the graph's x axis shows.
    v.cursor_pos = v.graph_vs_distance ? nearest.s_best : nearest.t_best;
    centre_on_cursor(ctx, v.cursor_pos);
}

namespace {

// Scales the window by factor about (x, y), the width held within the wheel's limits.
void zoom_map_about(ViewContext& ctx, double factor, double x, double y) {
    const ViewWindow w = view_window(ctx.track_view);
    const double width = w.width();
    if (!(width > 0) || !std::isfinite(factor)) return;
    const double new_width = std::clamp(width * factor, map_min_wheel_width, map_max_wheel_width);
    if (new_width == width) return;
    // f is the width change the clamp actually allowed, so both spans change by the same ratio.
    const double f = new_width / width;
    x = std::clamp(x, w.x_left, w.x_right);
    // The min/max ordering keeps this clamp valid whichever way the y axis runs.
    y = std::clamp(y, std::min(w.y_bottom, w.y_top), std::max(w.y_bottom, w.y_top));
    // Each edge's distance from (x, y) scales by f, which keeps that point fixed: a window from 0
    // to 1000 zoomed by 0.75 about 250 becomes 62.5 to 812.5.
    set_view_window(ctx.track_view, x - (x - w.x_left) * f, x + (w.x_right - x) * f, y - (y - w.y_bottom) * f,
                    y + (w.y_top - y) * f);
    redraw_track(ctx);
}

} // namespace

void track_wheel_zoom(ViewContext& ctx, int notches, double x, double y) {
    if (notches == 0 || ctx.view.drag_start_x != 0 || !std::isfinite(x) || !std::isfinite(y)) return;
    // Two notches in give 0.75 squared, so 0.5625 of the width.
    zoom_map_about(ctx, std::pow(notches > 0 ? 0.75 : 4.0 / 3.0, std::abs(notches)), x, y);
}

void track_zoom_in(ViewContext& ctx) {
    const ViewWindow w = view_window(ctx.track_view);
    zoom_map_about(ctx, 0.5, (w.x_left + w.x_right) / 2, (w.y_bottom + w.y_top) / 2);
}

void trackView_KeyPress(ViewContext& ctx, char key) {
    switch (key) {
    case '-': {
        zoom_out(ctx.track_view);
        redraw_track(ctx);
        break;
    }
    case '+':
    case '=':
        track_zoom_in(ctx);
        break;
    case '0':
        fit_circuit(ctx);
        break;
    case '[':
    case ']':
        // The same keys step the graph cursor.
        graphView_KeyPress(ctx, key);
        break;
    default:
        break;
    }
}

} // namespace tarvex
