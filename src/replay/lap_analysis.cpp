#include "replay/lap_analysis.h"

#include "platform/number_text.h"
#include "replay/race_data.h"
#include "replay/sample_order.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

constexpr double refine_step = 0.0003;
// The refinement walks at most this many steps per segment: 0.6 s at the 0.0003 s step, four times
// the 0.15 s between samples of the sparsest replays. A longer segment (only in damaged or crafted
// files) is walked with a coarser step, so a crossing never costs more than a few thousand points.
constexpr double max_refine_steps = 2000;
constexpr double min_lap_seconds = 45;

struct Refined {
    double excess = 9999999;
    double time = 9999;
    double dist = 0;
};

// Walks time from t(a) to t(b) in 0.0003 s steps along the segment between samples a and b and
// keeps the moment closest to the line in the sum-of-distances sense (strictly better only, so
// ties keep the earliest moment). The walk is bounded whatever the times hold: a segment whose
// times are not finite or run backwards is no candidate, and the walk stops after
// max_refine_steps + 1 points or as soon as a step no longer moves the time (huge times).
void refine_segment(const RaceData& race, int c, int a, int b, const RoadLine& line, Refined& best) {
    const double ta = race.car_data(sample_time, a, c);
    const double tb = race.car_data(sample_time, b, c);
    if (!std::isfinite(ta) || !std::isfinite(tb) || !(tb >= ta)) return;
    const double span = std::max(tb - ta, 0.0001);
    const double step = std::max(refine_step, (tb - ta) / max_refine_steps);
    const double length = line.length();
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
        const double excess = line.distance_sum(x, z) - length;
        if (excess < best.excess) {
            best.excess = excess;
            best.time = tau;
            best.dist = da + (db - da) * f;
        }
    }
}

// Refines over the segments (first, first+1) ... (last-1, last), skipping any that reach
// outside the car's recorded samples 1..n.
Refined refine(const RaceData& race, int c, int first, int last, const RoadLine& line) {
    Refined best;
    const int n = race.num_samples[c];
    for (int a = first; a < last; ++a)
        if (a >= 1 && a + 1 <= n) refine_segment(race, c, a, a + 1, line, best);
    return best;
}

} // namespace

double RoadLine::length() const {
    return dist2(x1, 0, z1, x2, 0, z2);
}

double RoadLine::distance_sum(double x, double z) const {
    return dist2(x, 0, z, x1, 0, z1) + dist2(x, 0, z, x2, 0, z2);
}

bool LinePassDetector::next(double x, double z) {
    const double sum = line_.distance_sum(x, z);
    const double change = sum - previous_sum_;
    const bool passes = change > 0 && previous_change_ < 0 && sum < 1.5 * length_;
    previous_sum_ = sum;
    previous_change_ = change;
    return passes;
}

LineCrossing refine_crossing(const RaceData& race, int icar, int i, const RoadLine& line) {
    const Refined r = refine(race, icar, i - 2, i + 2, line);
    return {r.time, r.dist};
}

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
    const RoadLine line{race.start_line_x1, race.start_line_z1, race.start_line_x2, race.start_line_z2};

    // 3. Crossings: the sum of distances to the line's ends has just passed a minimum inside the
    // ellipse around the line, more than 45 s after the last crossing.
    double last_crossing = n >= 1 ? race.car_data(sample_time, 1, c) : 0;
    int laps = 0;
    LinePassDetector detector(line);
    bool pit = false;
    for (int i = 1; i <= n; ++i) {
        const float* s = race.sample(i, c);
        if (s[sample_x] <= pit_flag_x) pit = true;
        if (detector.next(s[sample_x], s[sample_z]) && s[sample_time] - last_crossing > min_lap_seconds &&
            laps < max_laps) {
            // 4. Refine over the two segments either side of sample i.
            const LineCrossing r = refine_crossing(race, c, i, line);
            ++laps;
            race.lap_end_time[c][laps] = r.time;
            race.lap_end_dist[c][laps] = r.dist;
            last_crossing = r.time;
            race.lap_flag[c][laps] = pit ? -1 : 0;
            pit = false;
        }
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

    find_sample_order(race, c);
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
    const std::string sec_text = std::to_string(sec);
    const std::string milli_text = std::to_string(milli);
    return fixed_text(minutes, 0) + "." + std::string(2 - std::min<std::size_t>(2, sec_text.size()), '0') +
           sec_text + "." + std::string(3 - std::min<std::size_t>(3, milli_text.size()), '0') + milli_text;
}

} // namespace tarvex
