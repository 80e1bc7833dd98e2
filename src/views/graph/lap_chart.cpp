/*
 * Draws the lap chart and finds the lap under a click. lap_chart_window fits the logical window to
 * every car's valid laps. draw_lap_chart and lap_chart_hit each work that window out again from
 * the same race data, so points are tested where they were drawn. lap_chart_y puts a valid lap at
 * its time and any other lap on the pit row. Drawing goes grid and labels first, then, car by car,
 * line segments, fastest-lap ring, selected-lap discs and points, so later marks cover earlier
 * ones.
 */
#include "views/graph/lap_chart.h"

#include "replay/lap_analysis.h"
#include "views/graph/view_window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

namespace {

constexpr Rgb background = rgb(0, 0, 0);
constexpr Rgb grid_colour = rgb(55, 55, 55);
constexpr Rgb label_colour = rgb(200, 200, 200);
constexpr Rgb fastest_ring = rgb(255, 255, 255);
const Font chart_font{"Small Fonts", 6.75, false, false};
constexpr double hit_pixels = 8;

// A lap counts only with flag 0 and a positive, finite time; any other lap goes to the pit row and
// stays out of the fitted range.
bool valid_lap(const RaceData& race, int c, int l) {
    return race.lap_flag[c][l] == 0 && race.lap_time[c][l] > 0 && std::isfinite(race.lap_time[c][l]);
}

int cars(const RaceData& race) {
    return std::min(race.num_cars, max_cars);
}

// At least 1, so the x range and the label loop have a lap even with no cars or no laps.
int most_laps(const RaceData& race) {
    int laps = 1;
    for (int c = 1; c <= cars(race); ++c) laps = std::max(laps, std::min(race.num_laps[c], max_laps));
    return laps;
}

} // namespace

LapChartWindow lap_chart_window(const RaceData& race) {
    const int laps = most_laps(race);
    // Opposite extremes, so the first valid lap sets both ends; lo > hi afterwards means no valid
    // lap was seen.
    double lo = 1e300, hi = -1e300;
    for (int c = 1; c <= cars(race); ++c) {
        for (int l = 1; l <= std::min(race.num_laps[c], max_laps); ++l)
            if (valid_lap(race, c, l)) lo = std::min(lo, race.lap_time[c][l]), hi = std::max(hi, race.lap_time[c][l]);
    }
    if (lo > hi) lo = 60, hi = 120; // no valid lap: any sensible range
    // Six percent of the range, at least 0.5 s. Laps of 80..90 s give pad 0.6, span 11.2, pit_row
    // 91.496, top 92.392, bottom 78.28.
    const double pad = std::max(0.5, 0.06 * (hi - lo));
    LapChartWindow w;
    w.time_lo = lo;
    w.time_hi = hi;
    w.pad = pad;
    const double span = (hi - lo) + 2 * pad;
    w.pit_row = hi + pad + 0.08 * span;
    w.top = w.pit_row + 0.08 * span;
    w.bottom = lo - pad - 0.1 * span;
    // Room for the time labels grows with the lap count: 10 laps give left -2.3 and right 10.8.
    w.left = 0.5 - 0.22 * laps - 0.6;
    w.right = laps + 0.5 + 0.03 * laps;
    return w;
}

std::vector<double> lap_chart_time_lines(const LapChartWindow& w) {
    static constexpr double steps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1800, 3600};
    constexpr int most = 7;
    const double lo = w.time_lo - w.pad, hi = w.time_hi + w.pad;
    std::vector<double> lines;
    // A non-finite or inverted range gets no lines.
    if (!(std::isfinite(lo) && std::isfinite(hi) && hi >= lo)) return lines;
    double step = steps[std::size(steps) - 1];
    for (double s : steps)
        if (std::floor(hi / s) - std::ceil(lo / s) + 1 <= most) {
            step = s;
            break;
        }
    // A range wider than every step allows (hours of lap time: a damaged file) keeps its ends only.
    if (std::floor(hi / step) - std::ceil(lo / step) + 1 > most) return {lo, hi};
    // Lines are k * step for whole k, not running sums, so rounding does not build up.
    for (double k = std::ceil(lo / step); k * step <= hi; ++k) lines.push_back(k * step);
    return lines;
}

double lap_chart_y(const RaceData& race, const LapChartWindow& w, int car, int lap) {
    return valid_lap(race, car, lap) ? race.lap_time[car][lap] : w.pit_row;
}

Rgb lap_chart_colour(const RaceData& race, int car) {
    static constexpr std::array<Rgb, 8> palette{rgb(255, 80, 80),  rgb(80, 220, 80),  rgb(90, 90, 255),
                                                rgb(240, 240, 60), rgb(240, 60, 240), rgb(60, 240, 240),
                                                rgb(255, 160, 40), rgb(180, 180, 180)};
    const int best = race.best_lap[car];
    // The fastest lap's colour only when that lap number is in range and the lap is selected
    // (colour > 0); else the palette by slot modulo 8, so slot 9 shares slot 1's colour.
    if (best >= 1 && best <= max_laps && race.lap_colour[car][best] > 0) return race.lap_colour[car][best];
    return palette[static_cast<std::size_t>(car) % palette.size()];
}

void draw_lap_chart(DrawingSurface& g, const RaceData& race) {
    const LapChartWindow w = lap_chart_window(race);
    // The scale is set before anything is drawn, so every later coordinate is in laps and seconds.
    set_view_window(g, w.left, w.right, w.bottom, w.top);
    g.set_background(background);
    g.set_draw_mode(DrawMode::copy);
    g.set_font(chart_font);
    g.set_pen_width(1);
    g.clear();

    // Taken as absolute, whatever sign the upward y scale gives it.
    const double th = std::fabs(g.text_height("0"));
    const int laps = most_laps(race);
    // Lap numbers along the bottom, every lap or every fifth.
    const int step = laps > 20 ? 5 : 1;
    // With step 5 the labels run 1, 5, 10, 15: after lap 1 the loop adds step - 1, then step.
    for (int l = 1; l <= laps; l += (l == 1 && step > 1 ? step - 1 : step)) {
        g.set_pen_colour(grid_colour);
        g.line(l, w.time_lo, l, w.pit_row);
        g.set_pen_colour(label_colour);
        const std::string s = std::to_string(l);
        // The label sits 40% of the way from time_lo down to bottom.
        g.text(l - g.text_width(s) / 2, w.time_lo - 0.4 * (w.time_lo - w.bottom) + th / 2, s);
    }
    g.text(w.right - 2 * g.text_width("lap"), w.bottom + 2.2 * th, "lap");
    // Times up the left edge, at round values.
    for (const double t : lap_chart_time_lines(w)) {
        g.set_pen_colour(grid_colour);
        // The lines start at x 0.6, just left of lap 1, leaving the label column clear.
        g.line(0.6, t, w.right, t);
        g.set_pen_colour(label_colour);
        g.text(w.left + 0.02 * (w.right - w.left), t + th / 2, tform(t));
    }
    g.text(w.left + 0.02 * (w.right - w.left), w.pit_row + th / 2, "pit");

    for (int c = 1; c <= cars(race); ++c) {
        const Rgb colour = lap_chart_colour(race, c);
        g.set_pen_colour(colour);
        g.set_fill(colour, FillStyle::solid);
        const int n = std::min(race.num_laps[c], max_laps);
        g.set_pen_width(1);
        // A segment joins two laps only when both are valid, so a pit lap breaks the line instead
        // of pulling it up to the pit row.
        for (int l = 2; l <= n; ++l)
            if (valid_lap(race, c, l - 1) && valid_lap(race, c, l))
                g.line(l - 1, race.lap_time[c][l - 1], l, race.lap_time[c][l]);
        // Pixel sizes in logical units, so marks keep their size in pixels whatever the lap count;
        // half_y is the pit square's 3-pixel half height.
        const double unit = (w.right - w.left) / std::max(1, g.pixel_width()); // x units per pixel
        const double half_y = 3 * std::fabs(w.top - w.bottom) / std::max(1, g.pixel_height());
        // The fastest lap first, as a white disc the point then covers all but its ring.
        const int best = race.best_lap[c];
        if (best >= 1 && best <= n) {
            g.set_pen_colour(fastest_ring);
            g.set_fill(fastest_ring, FillStyle::solid);
            // A 6-pixel disc under the 3-pixel point leaves a white ring about 3 pixels wide.
            g.filled_ellipse(best, race.lap_time[c][best], 6 * unit, 1);
            g.set_pen_colour(colour);
            g.set_fill(colour, FillStyle::solid);
        }
        for (int l = 1; l <= n; ++l) {
            const double y = lap_chart_y(race, w, c, l);
            const Rgb selected = race.lap_colour[c][l];
            if (selected > 0) { // a selected lap: a larger disc in its own colour
                g.set_pen_colour(selected);
                g.set_fill(selected, FillStyle::solid);
                // Drawn before the 3-pixel point, so a rim in the selection colour shows around
                // it; pen and fill then return to the car colour.
                g.filled_ellipse(l, y, 4.5 * unit, 1);
                g.set_pen_colour(colour);
                g.set_fill(colour, FillStyle::solid);
            }
            if (valid_lap(race, c, l))
                g.filled_ellipse(l, y, 3 * unit, 1);
            else // a pit lap: an open square in the pit row
                g.box(l - 3 * unit, y - half_y, l + 3 * unit, y + half_y, false);
        }
    }
}

LapId lap_chart_hit(const DrawingSurface& g, const RaceData& race, double x, double y) {
    const LapChartWindow w = lap_chart_window(race);
    // Units per pixel from the surface's own scale, so distances below are measured in pixels.
    const double ux = std::fabs(g.scale_width()) / std::max(1, g.pixel_width());
    const double uy = std::fabs(g.scale_height()) / std::max(1, g.pixel_height());
    LapId best;
    // Only points within 8 pixels count. With <=, a later car at the same distance wins, e.g. two
    // cars' pit marks on the same lap.
    double best_d = hit_pixels * hit_pixels;
    for (int c = 1; c <= cars(race); ++c)
        for (int l = 1; l <= std::min(race.num_laps[c], max_laps); ++l) {
            const double dx = (x - l) / ux, dy = (y - lap_chart_y(race, w, c, l)) / uy;
            const double d = dx * dx + dy * dy;
            if (d <= best_d) best_d = d, best = {c, l};
        }
    // Left as constructed when no point was close enough.
    return best;
}

} // namespace tarvex
