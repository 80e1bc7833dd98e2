#include "replay/lap_analysis.h"

#include "replay/race_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvex {

namespace {

constexpr double refine_step = 0.0003;
// The refinement walks at most this many steps per segment: 0.6 s at the 0.0003 s step, four times
// the 0.15 s between samples of the sparsest replays. A longer segment (only in damaged or crafted
// files) is walked with a coarser step, so a crossing never costs more than a few thousand points.
constexpr double max_refine_steps = 2000;
constexpr double pit_x = -99999;
constexpr double min_lap_seconds = 45;

struct Refined {
    double excess = 9999999;
    double time = 9999;
    double dist = 0;
};

struct Line {
    double x1, z1, x2, z2, length;
};

double line_excess(const Line& line, double x, double z) {
    return dist2(x, 0, z, line.x1, 0, line.z1) + dist2(x, 0, z, line.x2, 0, line.z2) - line.length;
}

// Walks time from t(a) to t(b) in 0.0003 s steps along the segment between samples a and b and
// keeps the moment closest to the line in the sum-of-distances sense (strictly better only, so
// ties keep the earliest moment). The walk is bounded whatever the times hold: a segment whose
// times are not finite or run backwards is no candidate, and the walk stops after
// max_refine_steps + 1 points or as soon as a step no longer moves the time (huge times).
void refine_segment(const RaceData& race, int c, int a, int b, const Line& line, Refined& best) {
    const double ta = race.car_data(sample_time, a, c);
    const double tb = race.car_data(sample_time, b, c);
    if (!std::isfinite(ta) || !std::isfinite(tb) || !(tb >= ta)) return;
    const double span = std::max(tb - ta, 0.0001);
    const double step = std::max(refine_step, (tb - ta) / max_refine_steps);
    const double xa = race.car_data(sample_x, a, c), xb = race.car_data(sample_x, b, c);
    const double za = race.car_data(sample_z, a, c), zb = race.car_data(sample_z, b, c);
    const double da = race.car_dist(a, c), db = race.car_dist(b, c);
    constexpr long long last_step = static_cast<long long>(max_refine_steps) + 1; // rounding slack
    double previous_tau = 0;
    for (long long k = 0; k <= last_step; ++k) {
        const double tau = ta + static_cast<double>(k) * step;
        if (tau > tb || (k > 0 && tau == previous_tau)) break;
        previous_tau = tau;
        const double f = (tau - ta) / span;
        const double x = xa + (xb - xa) * f;
        const double z = za + (zb - za) * f;
        const double excess = line_excess(line, x, z);
        if (excess < best.excess) {
            best.excess = excess;
            best.time = tau;
            best.dist = da + (db - da) * f;
        }
    }
}

// Refines over the segments (first, first+1) ... (last-1, last), skipping any that reach
// outside the car's recorded samples 1..n.
Refined refine(const RaceData& race, int c, int first, int last, const Line& line) {
    Refined best;
    const int n = race.num_samples[c];
    for (int a = first; a < last; ++a)
        if (a >= 1 && a + 1 <= n) refine_segment(race, c, a, a + 1, line, best);
    return best;
}

} // namespace

double dist2(double x1, double y1, double z1, double x2, double y2, double z2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
}

double car_vel(const RaceData& race, int icar, int i) {
    const int n = race.num_samples[icar];
    if (i <= 1 || i > n) return 0;
    const int after = i + 1 <= n ? i + 1 : i; // never past the last recorded sample
    const float* p = race.sample(i - 1, icar);
    const float* q = race.sample(after, icar);
    const double d = dist2(p[sample_x], p[sample_y], p[sample_z], q[sample_x], q[sample_y], q[sample_z]);
    const double dt = static_cast<double>(q[sample_time]) - p[sample_time];
    if (dt == 0) return 0;
    const double speed = std::fabs(d / dt);
    return speed <= 1000 ? speed : 0; // also 0 when not a number
}

void analyse_laps(RaceData& race, int icar) {
    const int c = icar;
    const int n = race.num_samples[c];

    // 1. Path length in hundreds of metres.
    double total = 0;
    if (n >= 1) {
        double px = race.car_data(sample_x, 1, c), pz = race.car_data(sample_z, 1, c);
        for (int i = 1; i <= n; ++i) {
            const double x = race.car_data(sample_x, i, c), z = race.car_data(sample_z, i, c);
            total += dist2(x, 0, z, px, 0, pz);
            px = x, pz = z;
            race.car_dist(i, c) = static_cast<float>(total / 100);
        }
    }

    // 2. The start/finish line.
    Line line{race.start_line_x1, race.start_line_z1, race.start_line_x2, race.start_line_z2, 0};
    line.length = dist2(line.x1, 0, line.z1, line.x2, 0, line.z2);

    // 3. Crossings: the sum of distances to the line's ends has just passed a minimum inside the
    // ellipse around the line, more than 45 s after the last crossing.
    double last_crossing = n >= 1 ? race.car_data(sample_time, 1, c) : 0;
    int laps = 0;
    double previous_sum = 0, previous_change = 0;
    bool pit = false;
    for (int i = 1; i <= n; ++i) {
        const float* s = race.sample(i, c);
        const double sum = dist2(s[sample_x], 0, s[sample_z], line.x1, 0, line.z1) +
                           dist2(s[sample_x], 0, s[sample_z], line.x2, 0, line.z2);
        const double change = sum - previous_sum;
        if (s[sample_x] <= pit_x) pit = true;
        if (change > 0 && previous_change < 0 && sum < 1.5 * line.length &&
            s[sample_time] - last_crossing > min_lap_seconds && laps < max_laps) {
            // 4. Refine over the two segments either side of sample i.
            const Refined r = refine(race, c, i - 2, i + 2, line);
            ++laps;
            race.lap_end_time[c][laps] = r.time;
            race.lap_end_dist[c][laps] = r.dist;
            last_crossing = r.time;
            race.lap_flag[c][laps] = pit ? -1 : 0;
            pit = false;
        }
        previous_sum = sum;
        previous_change = change;
    }

    // 5. and 6. Lap times and the fastest unflagged lap (the earlier of equal times).
    race.num_laps[c] = laps;
    double best = 99999;
    int best_lap = 0;
    for (int k = 1; k <= laps; ++k) {
        race.lap_time[c][k] = race.lap_end_time[c][k] - race.lap_end_time[c][k - 1];
        const double t = race.lap_time[c][k];
        if (race.lap_flag[c][k] == 0 && t > 0 && t < best) best = t, best_lap = k;
    }
    race.best_lap_time[c] = best;
    race.best_lap[c] = best_lap;

    // 7. Speeds.
    for (int i = 1; i <= n; ++i) race.car_speed(i, c) = static_cast<float>(car_vel(race, c, i));

    // 8. Reference point for the start of lap 1: the closest approach over the first seven samples.
    race.lap_end_dist[c][0] = refine(race, c, 1, 7, line).dist;
}

std::string tform(double xtime) {
    if (!std::isfinite(xtime)) return "0.00.000";
    const double ms = std::round(xtime * 1000); // to the millisecond before the minutes are taken
    double minutes = std::floor(ms / 60000) + 0.0; // + 0.0 turns -0 into 0
    double rest_ms = ms - minutes * 60000;
    // Lap times of damaged files can be huge: beyond 2^53 ms the subtraction above loses the rest
    // (and beyond 1.8e305 s the milliseconds overflow), so the rest is taken from the seconds.
    if (!(rest_ms >= 0 && rest_ms < 60000)) {
        minutes = std::floor(xtime / 60) + 0.0;
        double rest_s = std::fmod(xtime, 60.0);
        if (rest_s < 0) rest_s += 60;
        rest_ms = std::min(std::round(rest_s * 1000), 59999.0);
    }
    const long long sec = static_cast<long long>(rest_ms) / 1000;
    const long long milli = static_cast<long long>(rest_ms) % 1000;
    char text[400]; // room for the minutes of the largest double
    std::snprintf(text, sizeof text, "%.0f.%02lld.%03lld", minutes, sec, milli);
    return text;
}

} // namespace tarvex
