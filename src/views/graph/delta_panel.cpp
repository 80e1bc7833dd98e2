/*
 * Draws a strip along the bottom of the telemetry graph that shows, for each selected lap, how far
 * it runs ahead of or behind a reference lap, on the graph's own x axis. delta_band fixes where
 * the strip sits in graph coordinates, and speed_area maps speed values into the space above it so
 * that both share one window. delta_traces builds the lines from lap profiles, and delta_scale
 * picks a rounded half-height from the largest delta in view. draw_delta_panel paints the strip,
 * its zero line, scale labels, caption, traces and cursor readouts, then restores the pen width it
 * found.
 */
#include "views/graph/delta_panel.h"

#include "platform/number_text.h"

#include "replay/lap_delta.h"
#include "views/graph/view_window.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarvex {

namespace {

constexpr Rgb band_colour = rgb(16, 16, 32);
constexpr Rgb frame_colour = rgb(90, 90, 90);
constexpr Rgb zero_colour = rgb(155, 155, 155);
constexpr Rgb caption_colour = rgb(255, 255, 255);
constexpr double band_share = 0.3; // of the graph's height

// The delta at graph x `at` on a trace, when the trace reaches it.
bool delta_at(const DeltaTrace& t, double at, double& delta) {
    // Linear search for the first segment whose ends enclose `at`. With fewer than two points, or
    // with `at` outside every segment, it returns false and leaves delta untouched.
    for (std::size_t i = 1; i < t.x.size(); ++i) {
        if (t.x[i - 1] <= at && at <= t.x[i]) {
            const double span = t.x[i] - t.x[i - 1];
            // A zero-length segment takes the later point's delta.
            const double f = span > 0 ? (at - t.x[i - 1]) / span : 1;
            delta = t.delta[i - 1] + (t.delta[i] - t.delta[i - 1]) * f;
            return true;
        }
    }
    return false;
}

// "+0.5", "-2.0": the band's edges, one decimal.
std::string scale_label(double seconds) {
    // Zero gets a plus sign.
    return (seconds < 0 ? "-" : "+") + fixed_text(std::fabs(seconds), 1);
}

} // namespace

DeltaBand delta_band(const DrawingSurface& g) {
    const ViewWindow w = view_window(g);
    // Above the x labels and the axis title, which sit along the bottom edge.
    const double bottom = w.y_bottom + 2.6 * std::fabs(g.text_height("0"));
    // Example: a text height of 4 and a window height of 100 put the bottom 10.4 above y_bottom
    // and the top 30 above the bottom.
    return {bottom, bottom + band_share * w.height()};
}

SpeedArea::SpeedArea(double window_bottom, double window_top, double area_bottom) {
    // Example: window 0..200 and band top 60 give factor 0.7, so speed 0 lands at 60 and speed 200
    // stays at 200. A zero-height window gives a factor that is not finite, and an area_bottom
    // above window_top gives a negative one.
    const double factor = (window_top - area_bottom) / (window_top - window_bottom);
    // A window too flat to leave room above the band keeps the speeds where they are.
    if (!(std::isfinite(factor) && factor > 0)) return;
    squeezed_ = true;
    window_bottom_ = window_bottom, area_bottom_ = area_bottom, factor_ = factor;
}

SpeedArea speed_area(const DrawingSurface& g, bool band_shown) {
    if (!band_shown) return {};
    const ViewWindow w = view_window(g);
    return SpeedArea(w.y_bottom, w.y_top, delta_band(g).top);
}

double delta_scale(double largest) {
    // Climbs 1, 2, 5 within each decade until the scale reaches largest: 3.2 goes 0.5, 1, 2, 5 and
    // stops at 5. A largest of zero, or one that is not a number, keeps 0.5, and the decade limit
    // stops the climb at 5e5.
    double scale = 0.5;
    for (double decade = 1; scale < largest && decade < 1e6; decade *= 10)
        for (double step : {1.0, 2.0, 5.0})
            if (scale < largest) scale = step * decade;
    return scale;
}

std::string signed_seconds(double seconds) {
    if (!std::isfinite(seconds)) return "";
    // Rounding comes first so the sign is taken from the rounded value: -0.0004 prints as +0.000,
    // not -0.000.
    const double rounded = std::round(seconds * 1000) / 1000;
    char buf[48];
    buf[0] = rounded < 0 ? '-' : '+';
    const auto [end, ec] = std::to_chars(buf + 1, buf + sizeof buf, std::fabs(rounded), std::chars_format::fixed, 3);
    // A value too long for the buffer in fixed notation makes to_chars fail, which gives an empty
    // string.
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::vector<DeltaTrace> delta_traces(const RaceData& race, const ViewState& view, LapId reference) {
    std::vector<DeltaTrace> traces;
    if (!can_be_reference(race, reference.slot, reference.lap)) return traces;
    const LapProfile ref = lap_profile(race, reference.slot, reference.lap);
    // Every lap slot up to max_laps is tried, not just the car's lap count. A lap is drawn when it
    // has a positive lap colour and could itself serve as a reference.
    for (int car = 1; car <= std::min(race.num_cars, max_cars); ++car)
        for (int lap = 1; lap <= max_laps; ++lap) {
            if (race.lap_colour[car][lap] <= 0 || !can_be_reference(race, car, lap)) continue;
            const LapProfile p = lap_profile(race, car, lap);
            DeltaTrace t{{car, lap}, {}, delta_along(p, ref)};
            t.x.reserve(p.time.size());
            for (std::size_t i = 0; i < p.time.size(); ++i)
                t.x.push_back(view.graph_vs_distance ? p.dist[i] / 100 : p.time[i]);
            traces.push_back(std::move(t));
        }
    return traces;
}

void draw_delta_panel(DrawingSurface& g, const RaceData& race, const ViewState& view, LapId reference) {
    const ViewWindow w = view_window(g);
    const DeltaBand band = delta_band(g);
    const double line_height = std::fabs(g.text_height("0"));
    // Graph units per screen pixel; the pixel width is at least 1, so a zero-width surface never
    // divides by zero.
    const double pixel = std::fabs(w.width()) / std::max(1, g.pixel_width());
    // Kept so that the caller's pen width is restored after drawing.
    const int pen = g.pen_width();

    g.set_pen_width(1);
    g.set_fill(band_colour, FillStyle::solid);
    g.set_pen_colour(frame_colour);
    g.box(w.x_left, band.bottom, w.x_right, band.top, true);

    const std::vector<DeltaTrace> traces = delta_traces(race, view, reference);
    double largest = 0;
    // Only points inside the visible x range set the scale, so zooming in on a small delta
    // rescales the band.
    for (const DeltaTrace& t : traces)
        for (std::size_t i = 0; i < t.x.size(); ++i)
            if (t.x[i] >= w.x_left && t.x[i] <= w.x_right) largest = std::max(largest, std::fabs(t.delta[i]));
    const double scale = delta_scale(largest);
    // Half the band less half a text line, so the ±scale labels stay inside it; y_of clamps larger
    // deltas to the band's edges.
    const double half = (band.top - band.bottom) / 2 - line_height / 2;
    const auto y_of = [&](double delta) { return band.middle() + std::clamp(delta / scale, -1.0, 1.0) * half; };

    g.set_pen_colour(zero_colour);
    g.line(w.x_left, band.middle(), w.x_right, band.middle());
    g.text(w.x_left, y_of(scale) + line_height / 2, scale_label(scale));
    g.text(w.x_left, y_of(-scale) + line_height / 2, scale_label(-scale));

    g.set_pen_colour(caption_colour);
    std::string caption = "delta (s)";
    if (can_be_reference(race, reference.slot, reference.lap))
        caption += " vs " + race.car_name[reference.slot] + ", lap " + std::to_string(reference.lap);
    else
        caption += ": no reference lap";
    // Shifted right by the width of a scale label so that the caption does not overlap it.
    g.text(w.x_left + g.text_width("+00.0 "), band.top - line_height * 0.1, caption);

    g.set_pen_width(view.graph_wide_lines ? 3 : 1);
    int labels = 0;
    for (const DeltaTrace& t : traces) {
        const Rgb colour = race.lap_colour[t.lap.slot][t.lap.lap];
        g.set_pen_colour(colour);
        // Points closer than a pixel to the last one drawn are passed over: a zoomed-out lap has
        // far more samples than the band has columns, and the delta changes slowly between them.
        std::size_t from = 0;
        for (std::size_t i = 1; i < t.x.size(); ++i) {
            // The last point is never skipped, so each trace reaches its end.
            if (t.x[i] - t.x[from] < pixel && i + 1 < t.x.size()) continue;
            // Segments lying wholly left or right of the window are not drawn.
            if (t.x[i] >= w.x_left && t.x[from] <= w.x_right)
                g.line(t.x[from], y_of(t.delta[from]), t.x[i], y_of(t.delta[i]));
            from = i;
        }
        double at_cursor = 0;
        // A cursor at 0 or below shows no readouts.
        if (view.cursor_pos > 0 && delta_at(t, view.cursor_pos, at_cursor)) {
            // One label per lap at the cursor, stacked downwards from the band's top.
            g.set_pen_width(1);
            g.text(view.cursor_pos + w.width() / 100, band.top - line_height * (1.2 + labels), signed_seconds(at_cursor));
            // Text is written at pen width 1; the trace width is then restored for the rest of the
            // traces.
            g.set_pen_width(view.graph_wide_lines ? 3 : 1);
            ++labels;
        }
    }
    g.set_pen_width(pen);
}

} // namespace tarvex
