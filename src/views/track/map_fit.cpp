/*
 * Finds world bounds from the outline the map draws or, failing that, from the cars' lap samples.
 * It turns them into a map window with equal units per pixel, and fit_circuit redraws the map with
 * it. The fit-on-load flag lives in ViewState and is stored in IniSettings under one key.
 */
#include "views/track/map_fit.h"

#include "views/graph/view_window.h"
#include "views/track/map_outline.h"
#include "views/track/track_map.h"
#include "views/track/track_navigation.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

constexpr const char* fit_on_load_key = "view_fit_on_load";

// The first finite point seeds a zero-size box and later points widen it.
void add_if_finite(std::optional<WorldBounds>& bounds, double x, double z) {
    if (!std::isfinite(x) || !std::isfinite(z)) return;
    if (!bounds)
        bounds = WorldBounds{x, x, z, z};
    else
        bounds->add(x, z);
}

} // namespace

void WorldBounds::add(double x, double z) {
    x_min = std::min(x_min, x), x_max = std::max(x_max, x);
    z_min = std::min(z_min, z), z_max = std::max(z_max, z);
}

std::optional<WorldBounds> outline_bounds(const std::vector<OutlineRecord>& records) {
    std::optional<WorldBounds> bounds;
    for (const OutlineRecord& r : records) {
        if (r.sets_colour) continue;
        add_if_finite(bounds, r.x1, r.z1);
        add_if_finite(bounds, r.x2, r.z2);
    }
    return bounds;
}

std::optional<WorldBounds> lap_bounds(const RaceData& race) {
    std::optional<WorldBounds> bounds;
    const int cars = std::clamp(race.num_cars, 0, max_cars);
    for (int c = 1; c <= cars; ++c) {
        const auto car = static_cast<std::size_t>(c);
        const int laps = std::clamp<int>(race.num_laps[car], 0, max_laps);
        // A car with no laps gets an unbounded range, so all its finite samples count. A sample
        // with a NaN time fails both comparisons and is left out.
        const double from = laps > 0 ? race.lap_end_time[car][0] : -INFINITY;
        const double to = laps > 0 ? race.lap_end_time[car][static_cast<std::size_t>(laps)] : INFINITY;
        const int n = std::clamp<int>(race.num_samples[car], 0, max_samples);
        for (int i = 1; i <= n; ++i) {
            const float* s = race.sample(i, c);
            if (s[sample_time] >= from && s[sample_time] <= to)
                add_if_finite(bounds, s[sample_x], s[sample_z]);
        }
    }
    return bounds;
}

void fit_map_window(DrawingSurface& t, const WorldBounds& b) {
    const double cx = (b.x_min + b.x_max) / 2, cz = (b.z_min + b.z_max) / 2;
    const double pw = t.pixel_width(), ph = t.pixel_height();
    // Units per pixel: the coarser of the two that make each extent fit, plus the margin.
    double per_pixel =
        std::max((b.x_max - b.x_min) / pw, (b.z_max - b.z_min) / ph) * (1 + 2 * map_fit_margin);
    // When the extent is near zero, as with one point, this floor keeps at least
    // map_min_wheel_width units across the shorter pixel side.
    per_pixel = std::max(per_pixel, map_min_wheel_width / std::min(pw, ph));
    const double half_w = pw * per_pixel / 2, half_h = ph * per_pixel / 2;
    set_view_window(t, cx - half_w, cx + half_w, cz - half_h, cz + half_h);
}

bool fit_circuit(ViewContext& ctx) {
    const RaceData& race = ctx.race;
    if (race.current_track.empty()) return false;
    // drawn_outline_records reads ctx.track.outline, so the outline file for the current stem is
    // loaded first.
    load_track_outline(ctx.track.outline, ctx.track.tracks_dir, race.track_stem);
    std::optional<WorldBounds> bounds = outline_bounds(drawn_outline_records(ctx.track, race));
    if (!bounds) bounds = lap_bounds(race);
    if (!bounds) return false;
    fit_map_window(ctx.track_view, *bounds);
    redraw_track(ctx);
    return true;
}

void restore_fit_on_load(ViewState& view, IniSettings& settings) {
    // Any stored value other than exactly "True", including the "False" default, leaves the option
    // off.
    view.fit_on_load = settings.get_setting(fit_on_load_key, "False") == "True";
}

void MnuFitOnLoad_Click(ViewState& view, IniSettings& settings) {
    view.fit_on_load = !view.fit_on_load;
    settings.set_setting(fit_on_load_key, view.fit_on_load ? "True" : "False");
}

} // namespace tarvex
