#pragma once
// Cars driving closed paths with a known position at every moment, so every line crossing has a
// known time: a circle, or a stadium of two straights and two half circles. Each lap has its own
// constant speed; the start/finish line (0, -40)..(0, 40) crosses the path at right angles where
// the arc length is 0.

#include "replay/race_data.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace tarvex::testing {

struct PathPoint {
    double x, z;
};

struct ClosedPath {
    double perimeter = 0;
    std::function<PathPoint(double)> at; // position at arc length s in [0, perimeter)

    static ClosedPath circle(double radius) {
        return {2 * std::numbers::pi * radius, [radius](double s) {
                    return PathPoint{radius * std::sin(s / radius), -radius + radius * std::cos(s / radius)};
                }};
    }
    // Straights of length `straight` along x (the line in the middle of the lower one, driven
    // towards +x) joined by half circles of radius r.
    static ClosedPath stadium(double straight, double r) {
        const double half = straight / 2, arc = std::numbers::pi * r;
        return {2 * straight + 2 * arc, [=](double s) {
                    if (s < half) return PathPoint{s, 0};
                    s -= half;
                    if (s < arc) return PathPoint{half + r * std::sin(s / r), r - r * std::cos(s / r)};
                    s -= arc;
                    if (s < straight) return PathPoint{half - s, 2 * r};
                    s -= straight;
                    if (s < arc) return PathPoint{-half - r * std::sin(s / r), r + r * std::cos(s / r)};
                    s -= arc;
                    return PathPoint{-half + s, 0};
                }};
    }
};

struct PathDrive {
    ClosedPath path = ClosedPath::circle(500);
    std::vector<double> lap_speed{0, 40, 55, 60, 52}; // m/s of lap 1, 2, ... (index 0 unused)
    double first_crossing = 58.0;                     // end of lap 1
    double dt = 0.1;
    std::function<double(int)> jitter; // added to the time of sample i (irregular sampling)

    // End of lap j (j >= 1): C_1 = first_crossing, C_j = C_(j-1) + perimeter / speed of lap j.
    double lap_end(int j) const {
        double t = first_crossing;
        for (int k = 2; k <= j; ++k) t += path.perimeter / speed(k);
        return t;
    }
    double speed(int lap) const {
        return lap_speed[static_cast<std::size_t>(std::min<int>(lap, static_cast<int>(lap_speed.size()) - 1))];
    }
    int laps() const { return static_cast<int>(lap_speed.size()) - 1; }
    // Arc length since the first crossing (negative before it).
    double arc_at(double t) const {
        if (t < first_crossing) return (t - first_crossing) * speed(1);
        for (int j = 2;; ++j)
            if (t < lap_end(j) || j > 60) return (j - 2) * path.perimeter + (t - lap_end(j - 1)) * speed(j);
    }
    // When the car is at arc length a since the first crossing.
    double time_at_arc(double a) const {
        if (a < 0) return first_crossing + a / speed(1);
        const int j = static_cast<int>(std::floor(a / path.perimeter)) + 2;
        return lap_end(j - 1) + (a - (j - 2) * path.perimeter) / speed(j);
    }
    // The moment lap `lap` passes the share `share` of the path (lap 1 ends at arc 0).
    double time_at_share(int lap, double share) const {
        return time_at_arc((lap - 2 + share) * path.perimeter);
    }

    // Fills car slot c with samples up to a moment after the last lap's end.
    void fill(RaceData& race, int c) const {
        race.start_line_x1 = 0, race.start_line_z1 = -40, race.start_line_x2 = 0, race.start_line_z2 = 40;
        race.num_samples[c] = 0;
        const double end = lap_end(laps()) + 5;
        int i = 0;
        for (double t0 = 0; t0 <= end && i < max_samples; t0 += dt) {
            ++i;
            const double t = t0 + (jitter ? jitter(i) : 0);
            const double a = arc_at(t);
            const double wrapped = a - std::floor(a / path.perimeter) * path.perimeter;
            const PathPoint p = path.at(wrapped);
            race.car_data(sample_time, i, c) = static_cast<float>(t);
            race.car_data(sample_x, i, c) = static_cast<float>(p.x);
            race.car_data(sample_y, i, c) = 0;
            race.car_data(sample_z, i, c) = static_cast<float>(p.z);
        }
        race.num_samples[c] = static_cast<std::int16_t>(i);
    }
};

} // namespace tarvex::testing
