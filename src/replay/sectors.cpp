/*
 * Places two sector lines across a car's fastest lap, at a third and two thirds of its distance,
 * then splits each lap of every loaded car into three sector times from where its samples cross
 * those lines. update_sector_lines must run first: until it has placed the lines in the caller's
 * SectorLines, compute_sector_times marks every lap invalid. Crossings come from LinePassDetector
 * and refine_crossing, and each crossing is matched to a lap by its time and by its share of that
 * lap's distance. Per-car and session bests, and the theoretical bests, are folded only from laps
 * long enough to count.
 */
#include "replay/sectors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvex {

namespace {

bool valid_position(const RaceData& race, int car, int i) {
    // A sample whose x is at or below pit_flag_x is not a position, so a sector line is never
    // built from it.
    return race.car_data(sample_x, i, car) > pit_flag_x;
}

double sum_of(const std::array<double, num_sectors>& times) {
    double sum = 0;
    for (double t : times) {
        // Any missing sector (no_time or above, or not a number) makes the whole sum no_time
        // rather than a partial total.
        if (!(t < no_time)) return no_time;
        sum += t;
    }
    return sum;
}

// A refined pass of one sector line, kept with the sample it was seen at.
struct Pass {
    LineCrossing crossing;
};

// Every refined crossing of one line by one car, in sample order; built once per car and line,
// then searched for each lap.
std::vector<Pass> passes_of(const RaceData& race, int car, const RoadLine& line) {
    std::vector<Pass> passes;
    LinePassDetector detector(line);
    for (int i = 1; i <= race.num_samples[car]; ++i) {
        const float* s = race.sample(i, car);
        if (detector.next(s[sample_x], s[sample_z])) passes.push_back({refine_crossing(race, car, i, line)});
    }
    return passes;
}

// Of the passes within (t0, t1), the one whose share of the lap's distance is closest to `share`.
const Pass* pass_in_lap(const std::vector<Pass>& passes, double t0, double t1, double d0, double d1,
                        double share) {
    const Pass* chosen = nullptr;
    double chosen_miss = 0;
    for (const Pass& p : passes) {
        // Only passes strictly between the lap's two end times belong to that lap.
        if (!(p.crossing.time > t0 && p.crossing.time < t1)) continue;
        // Example: d0 = 1000, d1 = 4000 and a pass at 2050 gives share 0.35, which misses 1/3 by
        // about 0.017. With no distance covered every miss is 0, and the strict comparison below
        // keeps the earliest pass in the window.
        const double miss = d1 > d0 ? std::fabs((p.crossing.dist - d0) / (d1 - d0) - share) : 0;
        if (!chosen || miss < chosen_miss) chosen = &p, chosen_miss = miss;
    }
    return chosen;
}

} // namespace

std::optional<std::array<RoadLine, 2>> sector_lines_on_lap(const RaceData& race, int car, int lap) {
    // Lap k runs from lap_end_time[k - 1] to lap_end_time[k], so laps count from 1.
    if (car < 1 || car > max_cars || lap < 1 || lap > race.num_laps[car] || lap > max_laps) return std::nullopt;
    const RoadLine start{race.start_line_x1, race.start_line_z1, race.start_line_x2, race.start_line_z2};
    const double half_width = start.length() / 2;
    const double t0 = race.lap_end_time[car][lap - 1], t1 = race.lap_end_time[car][lap];
    const double d0 = race.lap_end_dist[car][lap - 1], d1 = race.lap_end_dist[car][lap];
    if (!(half_width > 0) || !(d1 > d0)) return std::nullopt;

    std::array<RoadLine, 2> lines{};
    for (int j = 0; j < 2; ++j) {
        // j = 0 aims at a third of the lap, j = 1 at two thirds: d0 = 0 and d1 = 3000 give targets
        // 1000 and 2000.
        const double target = d0 + (d1 - d0) * (j + 1) / 3.0;
        int found = 0;
        // Starts at sample 2 so that the sample before the one found always exists. It takes the
        // first sample in the lap's time window that is at or past the target.
        for (int i = 2; i <= race.num_samples[car]; ++i) {
            const double t = race.car_data(sample_time, i, car);
            if (t <= t0) continue;
            if (t > t1) break;
            if (race.car_dist(i, car) >= target) {
                found = i;
                break;
            }
        }
        if (found == 0 || !valid_position(race, car, found) || !valid_position(race, car, found - 1))
            return std::nullopt;
        const float* a = race.sample(found - 1, car);
        const float* b = race.sample(found, car);
        const double da = race.car_dist(found - 1, car), db = race.car_dist(found, car);
        // Where the target falls between the two samples, by distance: da = 990, db = 1010 and
        // target 1000 give f = 0.5. Equal distances put the point at the later sample.
        const double f = db > da ? std::clamp((target - da) / (db - da), 0.0, 1.0) : 1.0;
        const double px = a[sample_x] + (b[sample_x] - a[sample_x]) * f;
        const double pz = a[sample_z] + (b[sample_z] - a[sample_z]) * f;
        const double dx = static_cast<double>(b[sample_x]) - a[sample_x];
        const double dz = static_cast<double>(b[sample_z]) - a[sample_z];
        const double len = std::hypot(dx, dz);
        // Two samples at the same place give no direction to build a perpendicular from.
        if (!(len > 1e-6)) return std::nullopt;
        // Perpendicular to the direction of travel, centred on the car's path.
        const double nx = -dz / len * half_width, nz = dx / len * half_width;
        // The line reaches half_width to either side of the point, so it is as long as the
        // start/finish line.
        lines[static_cast<std::size_t>(j)] = {px - nx, pz - nz, px + nx, pz + nz};
    }
    return lines;
}

void update_sector_lines(SectorLines& lines, const RaceData& race) {
    // The reset keeps the new track name, so the lines are placed again for the new circuit.
    if (race.num_cars <= 0 || lines.track != race.current_track) {
        lines = SectorLines{};
        lines.track = race.current_track;
    }
    // Once placed, the lines stay where they are even if a car later sets a faster lap.
    if (lines.placed) return;
    for (int c = 1; c <= std::min(race.num_cars, max_cars); ++c) {
        if (race.best_lap[c] <= 0) continue;
        if (auto placed = sector_lines_on_lap(race, c, race.best_lap[c])) {
            lines.lines = *placed;
            lines.placed = true;
            const int lap = race.best_lap[c];
            // Scaled by 100, the same scale compute_sector_times applies to a lap's distance
            // before comparing it with lap_length.
            lines.lap_length = (race.lap_end_dist[c][lap] - race.lap_end_dist[c][lap - 1]) * 100;
            return;
        }
    }
}

double session_best_lap_time(const RaceData& race) {
    double best = no_time;
    for (int c = 1; c <= std::min(race.num_cars, max_cars); ++c)
        if (race.best_lap[c] > 0) best = std::min(best, race.best_lap_time[c]);
    return best;
}

SectorTimes compute_sector_times(const RaceData& race, const SectorLines& lines) {
    SectorTimes out;
    for (auto& best : out.best) best = {no_time, no_time, no_time};
    for (auto& t : out.theoretical_best) t = no_time;
    const int cars = std::min(race.num_cars, max_cars);
    // Without placed lines no lap is examined, and every best stays no_time.
    for (int c = 1; c <= cars && lines.placed; ++c) {
        const std::vector<Pass> first = passes_of(race, c, lines.lines[0]);
        const std::vector<Pass> second = passes_of(race, c, lines.lines[1]);
        for (int k = 1; k <= std::min(race.num_laps[c], max_laps); ++k) {
            // A lap with a nonzero lap_flag, or with no positive lap time, gets no sectors and
            // stays invalid.
            if (race.lap_flag[c][k] != 0 || !(race.lap_time[c][k] > 0)) continue;
            const double t0 = race.lap_end_time[c][k - 1], t1 = race.lap_end_time[c][k];
            const double d0 = race.lap_end_dist[c][k - 1], d1 = race.lap_end_dist[c][k];
            const Pass* p1 = pass_in_lap(first, t0, t1, d0, d1, 1.0 / 3);
            const Pass* p2 = pass_in_lap(second, t0, t1, d0, d1, 2.0 / 3);
            // Both lines must be crossed within the lap, the first before the second, or the lap
            // keeps valid = false.
            if (!p1 || !p2 || !(p1->crossing.time < p2->crossing.time)) continue;
            LapSectors& s = out.lap[c][k];
            s.valid = true;
            s.crossing_time = {p1->crossing.time, p2->crossing.time};
            // The three times add up to t1 - t0: t0 = 100, crossings at 130 and 165, and t1 = 200
            // give 30, 35 and 35.
            s.time = {p1->crossing.time - t0, p2->crossing.time - p1->crossing.time, t1 - p2->crossing.time};
            // With lap_length 4000, a lap must cover at least 3800 on the same scale to count
            // toward bests.
            s.sets_bests = (d1 - d0) * 100 >= min_best_lap_share * lines.lap_length;
            if (!s.sets_bests) continue;
            for (int j = 0; j < num_sectors; ++j) {
                const auto js = static_cast<std::size_t>(j);
                out.best[c][js] = std::min(out.best[c][js], s.time[js]);
                out.session_best[js] = std::min(out.session_best[js], s.time[js]);
            }
        }
        // Every best sector comes from a valid lap, so a car whose fastest lap has sector times has
        // a theoretical best at or below it; the fastest lap bounds it in any case.
        out.theoretical_best[c] = std::min(sum_of(out.best[c]), race.best_lap[c] > 0 ? race.best_lap_time[c] : no_time);
        // A car without a complete set of best sectors shows no_time, even when it has a fastest
        // lap.
        if (sum_of(out.best[c]) >= no_time) out.theoretical_best[c] = no_time;
    }
    const double session_sum = sum_of(out.session_best);
    // The session figure follows the same rule: the sum of the session's best sectors, capped by
    // the fastest lap, or no_time when any sector is missing.
    out.session_theoretical_best = session_sum >= no_time ? no_time : std::min(session_sum, session_best_lap_time(race));
    return out;
}

} // namespace tarvex
