#include "views/graph/telemetry_graph.h"

#include "views/graph/delta_panel.h"
#include "views/graph/sample_range.h"
#include "views/graph/selected_laps.h"
#include "views/graph/view_window.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr Rgb fine_grid_colour = rgb(40, 40, 75);
constexpr Rgb coarse_grid_colour = rgb(55, 55, 55);
constexpr Rgb white = rgb(255, 255, 255);
constexpr Rgb y_label_colour = rgb(155, 155, 155);
constexpr Rgb cursor_colour = rgb(255, 0, 0);

// A grid family (its lines or its labels) with more members than this is left out. Such a window
// only comes from zooming out far beyond any replay; drawing millions of lines there would make the
// window stop answering, and they would fill the picture anyway.
constexpr double max_grid_members = 2000;

// How many of lo, lo + step, ... up to and including hi there are; 0 when none, or too many.
int grid_members(double lo, double hi, double step) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return 0;
    const double n = std::floor((hi - lo) / step) + 1;
    return n > max_grid_members ? 0 : static_cast<int>(n);
}

double grid_floor(double v) {
    return std::floor(v / 10) * 10;
}

// A line between two speeds, drawn in the speed area: where the area is squeezed above the delta
// band, the part of the line below it is cut off.
void speed_line(DrawingSurface& g, const SpeedArea& area, double x1, double y1, double x2, double y2) {
    if (!area.squeezed()) {
        g.line(x1, y1, x2, y2);
        return;
    }
    y1 = area.to_picture(y1), y2 = area.to_picture(y2);
    const double floor = area.bottom();
    if (y1 < floor && y2 < floor) return;
    if (y1 < floor) {
        x1 += (x2 - x1) * (floor - y1) / (y2 - y1);
        y1 = floor;
    } else if (y2 < floor) {
        x2 = x1 + (x2 - x1) * (floor - y1) / (y2 - y1);
        y2 = floor;
    }
    g.line(x1, y1, x2, y2);
}

// Whether a speed's place in the picture is inside the speed area.
bool in_speed_area(const SpeedArea& area, double y) {
    return !area.squeezed() || area.to_picture(y) >= area.bottom();
}

// Walks one lap's samples, v(i) being the x quantity of sample i (distance or time).
void walk_trace(DrawingSurface& g, const RaceData& race, const ViewState& view, const SpeedArea& area, int car,
                double s0, double s1, const SampleValues& v) {
    const ViewWindow w = view_window(g);
    const double lo = s0 - 0.1, hi = s1 + 0.1;
    auto speed = [&](int i) { return view.speed_factor * race.car_speed(i, car); };

    // Only samples inside the lap's range draw or find the cursor: walk from the first to the last.
    const SampleRange range = samples_within(v, lo, hi);
    if (range.empty()) return;

    // The current point starts as P(1) and every sample moves it on, also outside the lap: at the
    // first sample inside, the previous point is that of the sample before.
    const int before = range.first > 1 ? range.first - 1 : 1;
    double cur_x = v(before) - s0, cur_y = speed(before);
    const double cursor = view.cursor_pos;
    bool found = false;
    double c_speed = 0;
    for (int i = range.first; i <= range.last; ++i) {
        const double prev_x = cur_x, prev_y = cur_y;
        const double value = v(i);
        cur_x = value - s0;
        cur_y = speed(i);
        if (!(value >= lo && value <= hi)) continue;
        if (cur_x > w.x_left && prev_x < w.x_right) speed_line(g, area, prev_x, prev_y, cur_x, cur_y);
        if (prev_x < cursor && cursor <= cur_x) {
            const double f = (cursor - prev_x) / (cur_x - prev_x);
            c_speed = prev_y + (cur_y - prev_y) * f;
            found = true;
        }
    }

    if (cursor > 0 && found && in_speed_area(area, c_speed)) {
        const int width = g.pen_width();
        g.set_pen_width(1);
        const double half = w.width() / 20;
        const double y = area.to_picture(c_speed);
        g.line(cursor - half, y, cursor + half, y);
        g.text(cursor + half, y - g.text_height("0") / 2, format_one_decimal(c_speed));
        g.set_pen_width(width);
    }
}

void draw_trace(DrawingSurface& g, const RaceData& race, const ViewState& view, const SpeedArea& area, int car,
                int lap, const SampleValues& values) {
    const auto c = static_cast<std::size_t>(car);
    const auto l = static_cast<std::size_t>(lap);
    const auto& ends = view.graph_vs_distance ? race.lap_end_dist[c] : race.lap_end_time[c];
    walk_trace(g, race, view, area, car, ends[l - 1], ends[l], values);
}

} // namespace

void draw_speed_trace(DrawingSurface& g, const RaceData& race, const ViewState& view, int car, int lap) {
    if (car < 0 || car > max_cars || lap < 1 || lap > max_laps) return;
    draw_trace(g, race, view, speed_area(g, view.delta_time), car, lap,
               SampleValues::graph_values(race, car, view.graph_vs_distance));
}

void redraw_graph(DrawingSurface& g, const RaceData& race, const ViewState& view) {
    g.set_background(graph_background);
    g.set_font(graph_font);
    g.set_draw_mode(DrawMode::copy);
    g.set_pen_width(1);
    g.clear();

    const ViewWindow w = view_window(g);
    const SpeedArea area = speed_area(g, view.delta_time);
    const double gx_lo = grid_floor(w.x_left) - 10, gx_hi = grid_floor(w.x_right) + 10;
    const double gy_lo = grid_floor(w.y_bottom) - 10, gy_hi = grid_floor(w.y_top) + 10;

    // Fine grid, every unit, when the grid spans few enough units.
    g.set_pen_colour(fine_grid_colour);
    if (gx_hi - gx_lo < 50)
        for (int k = 0, n = grid_members(gx_lo, gx_hi, 1); k < n; ++k)
            g.line(gx_lo + k, w.y_bottom, gx_lo + k, w.y_top);
    const auto speed_grid_line = [&](double y) {
        if (in_speed_area(area, y)) g.line(w.x_left, area.to_picture(y), w.x_right, area.to_picture(y));
    };
    if (gy_hi - gy_lo < 70)
        for (int k = 0, n = grid_members(gy_lo, gy_hi, 1); k < n; ++k)
            speed_grid_line(gy_lo + k);

    // Coarse vertical grid and the x labels centred under each line.
    const int x_lines = grid_members(gx_lo, gx_hi, 10);
    g.set_pen_colour(coarse_grid_colour);
    for (int k = 0; k < x_lines; ++k)
        g.line(gx_lo + 10.0 * k, w.y_bottom, gx_lo + 10.0 * k, w.y_top);
    g.set_pen_colour(white);
    for (int k = 0; k < x_lines; ++k) {
        const double x = gx_lo + 10.0 * k;
        const std::string s = format_one_decimal(x);
        g.text(x - g.text_width(s) / 2, w.y_bottom + 1.1 * g.text_height(s), s);
    }

    // Coarse horizontal grid and the y labels against the left edge.
    g.set_pen_colour(coarse_grid_colour);
    for (int k = 0, n = grid_members(gy_lo, gy_hi, 10); k < n; ++k)
        speed_grid_line(gy_lo + 10.0 * k);
    const double span = gy_hi - gy_lo;
    const double step = span > 200 ? 50 : span < 40 ? 1 : 10;
    const double first_label = std::floor(gy_lo / step) * step;
    g.set_pen_colour(y_label_colour);
    for (int k = 0, n = grid_members(first_label, gy_hi, step); k < n; ++k) {
        const double y = first_label + step * k;
        if (!in_speed_area(area, y)) continue;
        const std::string s = format_one_decimal(y);
        g.text(w.x_left, area.to_picture(y) + g.text_height(s) / 2, s);
    }

    // Axis titles.
    g.set_pen_colour(white);
    const std::string x_title = view.graph_vs_distance ? "dist (100m)" : "time (s)";
    g.text(w.x_right - g.text_width(x_title), w.y_bottom + 2 * g.text_height(x_title), x_title);
    const std::string y_title = "velocity (" + view.speed_unit + ")";
    g.text(w.x_left + g.text_width(y_title), w.y_top, y_title);

    // Axes: speed 0 and the start of the lap.
    speed_grid_line(0);
    g.line(0, w.y_bottom, 0, w.y_top);

    g.set_pen_colour(cursor_colour);
    g.line(view.cursor_pos, w.y_bottom, view.cursor_pos, w.y_top);

    g.set_pen_width(view.graph_wide_lines ? 3 : 1);
    for_each_selected_lap(g, race, [&](int car, int lap) {
        draw_trace(g, race, view, area, car, lap, SampleValues::graph_values(race, car, view.graph_vs_distance));
    });
    g.set_pen_width(1);

    if (view.delta_time) draw_delta_panel(g, race, view, reference_lap(view.delta_reference, race));
}

} // namespace tarvex
