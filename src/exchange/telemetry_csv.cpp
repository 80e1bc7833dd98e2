/*
 * Builds CSV telemetry text for chosen laps. For each lap, lap_profile supplies per-point time,
 * distance and sample index. Position and speed come straight from that sample, or, for a point
 * with no sample, from point_at interpolating at the lap's end time. A delta column is filled from
 * delta_along against a reference profile computed once for the whole export. selected_laps
 * gathers the laps the graph has coloured, so the two functions together export what is on screen.
 */
#include "exchange/telemetry_csv.h"

#include "replay/lap_delta.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarvex {

namespace {

// Position and speed of car `car` at replay time t, between the recorded samples around it.
struct Point {
    double x = 0, y = 0, z = 0, speed = 0;
};

// Scans linearly for the first sample whose time is not below t, then clamps both neighbours into
// 1..n. A t before the first sample therefore uses sample 1 twice, and a t after the last uses
// sample n twice. Equal times (span 0) give f = 0, so sample a's values are used. Example: times
// 10, 11, 12 and t = 11.5 stop the scan at after = 3, giving a = 2, b = 3, f = 0.5, so x lies
// halfway between samples 2 and 3. A car without samples gives an all-zero Point.
Point point_at(const RaceData& race, int car, double t) {
    const int n = race.num_samples[car];
    Point p;
    if (n < 1) return p;
    int after = 1;
    while (after <= n && race.car_data(sample_time, after, car) < t) ++after;
    const int a = std::clamp(after - 1, 1, n), b = std::clamp(after, 1, n);
    const float* sa = race.sample(a, car);
    const float* sb = race.sample(b, car);
    const double span = static_cast<double>(sb[sample_time]) - sa[sample_time];
    const double f = span > 0 ? std::clamp((t - sa[sample_time]) / span, 0.0, 1.0) : 0.0;
    const auto mix = [f](double u, double v) { return u + (v - u) * f; };
    p.x = mix(sa[sample_x], sb[sample_x]);
    p.y = mix(sa[sample_y], sb[sample_y]);
    p.z = mix(sa[sample_z], sb[sample_z]);
    p.speed = mix(race.car_speed(a, car), race.car_speed(b, car));
    return p;
}

} // namespace

// Non-finite input and a to_chars error (a fixed rendering too long for the buffer) both give an
// empty field. Assigning 0 to a value equal to zero turns -0.0 into +0.0. Example:
// csv_number(1.23456, 2) gives "1.23".
std::string csv_number(double value, int decimals) {
    if (!std::isfinite(value)) return "";
    if (value == 0) value = 0; // no "-0"
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string telemetry_csv(const RaceData& race, const std::vector<LapId>& laps, LapId reference,
                          double speed_factor) {
    std::string out = std::string(telemetry_csv_header) + "\n";
    // The reference profile is built once, before the loop. A lap gets a delta only when it can
    // itself be a reference, so its delta cell stays empty otherwise.
    const bool has_reference = can_be_reference(race, reference.slot, reference.lap);
    const LapProfile ref = has_reference ? lap_profile(race, reference.slot, reference.lap) : LapProfile{};
    for (const LapId& id : laps) {
        const LapProfile profile = lap_profile(race, id.slot, id.lap);
        if (profile.empty() || id.slot > race.num_cars) continue;
        const bool with_delta = has_reference && can_be_reference(race, id.slot, id.lap);
        const std::vector<double> delta = with_delta ? delta_along(profile, ref) : std::vector<double>{};
        const double end_time = race.lap_end_time[id.slot][id.lap];
        const std::string lead = std::to_string(id.slot) + "," + std::to_string(id.lap) + ",";
        // Point 0 is the lap's start at the line, which the previous lap's end row already gave.
        for (std::size_t i = 1; i < profile.time.size(); ++i) {
            const int s = profile.sample[i];
            Point p;
            // A positive index names a recorded sample of this car. Any other point has no sample
            // and is interpolated at the lap's end time.
            if (s > 0) {
                const float* v = race.sample(s, id.slot);
                p = {v[sample_x], v[sample_y], v[sample_z], race.car_speed(s, id.slot)};
            } else {
                p = point_at(race, id.slot, end_time);
            }
            out += lead + csv_number(profile.time[i], 4) + "," + csv_number(profile.dist[i], 2) + "," +
                   csv_number(p.x, 3) + "," + csv_number(p.y, 3) + "," + csv_number(p.z, 3) + "," +
                   csv_number(p.speed * speed_factor, 2) + "," +
                   (with_delta ? csv_number(delta[i], 4) : std::string()) + "\n";
        }
    }
    return out;
}

// Cars are capped at max_cars and laps run from 1, so lap 0 is never exported. The order is car by
// car, laps ascending within each car.
std::vector<LapId> selected_laps(const RaceData& race) {
    std::vector<LapId> laps;
    for (int c = 1; c <= std::min(race.num_cars, max_cars); ++c)
        for (int l = 1; l <= max_laps; ++l)
            if (race.lap_colour[c][l] > 0) laps.push_back({c, l});
    return laps;
}

} // namespace tarvex
