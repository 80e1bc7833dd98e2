/*
 * Gathers what is known about one completed lap: its time and pit flag, its sector times marked
 * against the car's and the session's bests, its gaps to both fastest laps, and speed figures read
 * from the lap's profile. lap_profile supplies the lap's points in distance order. Only points
 * with a real, non-pit sample form the speed trace. The trace's maximum gives the top speed, and
 * its local minima give the slow corners.
 */
#include "replay/lap_details.h"

#include "replay/lap_delta.h"

#include <algorithm>

namespace tarvex {

LapDetails lap_details(const RaceData& race, const SectorTimes& sectors, int car, int lap) {
    LapDetails d;
    if (car < 1 || car > std::min(race.num_cars, max_cars) || lap < 1 || lap > max_laps ||
        lap > race.num_laps[car])
        return d;
    d.valid = true;
    d.car = car;
    d.lap = lap;
    d.driver = race.car_name[car];
    d.lap_time = race.lap_time[car][lap];
    d.pit = race.lap_flag[car][lap] != 0;
    d.sectors = sectors.lap[car][lap];
    if (d.sectors.valid)
        for (std::size_t j = 0; j < num_sectors; ++j) {
            // The test is <= rather than <, so a tie counts as best and the sector that set the
            // best is marked too.
            d.car_best_sector[j] = d.sectors.time[j] <= sectors.best[car][j];
            d.session_best_sector[j] = d.sectors.time[j] <= sectors.session_best[j];
        }
    d.has_car_best = race.best_lap[car] > 0;
    if (d.has_car_best) d.to_car_best = d.lap_time - race.best_lap_time[car];
    const double session_best = session_best_lap_time(race);
    d.has_session_best = session_best < no_time;
    if (d.has_session_best) d.to_session_best = d.lap_time - session_best;

    // Speeds along the lap, from its recorded samples (a pit sample's speed is not the car's).
    const LapProfile profile = lap_profile(race, car, lap);
    std::vector<std::pair<double, double>> trace; // (metres, m/s)
    for (std::size_t i = 0; i < profile.sample.size(); ++i) {
        const int s = profile.sample[i];
        // The profile's start and end points carry sample 0, which has no speed of its own, so
        // they are left out of the trace.
        if (s == 0 || race.car_data(sample_x, s, car) <= pit_flag_x) continue;
        trace.emplace_back(profile.dist[i], race.car_speed(s, car));
    }
    for (const auto& [dist, speed] : trace)
        if (speed > d.top_speed) d.top_speed = speed, d.top_speed_distance = dist;
    // Profile length in metres over lap time in seconds. It is skipped for pit laps and for a zero
    // time, which would divide by zero.
    if (d.lap_time > 0 && !d.pit) d.average_speed = profile.length() / d.lap_time;

    // Corners: the slowest point within corner_window metres either side, well below top speed.
    std::size_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const auto [dist, speed] = trace[i];
        // Example: a top speed of 80 m/s makes only speeds below 64 m/s candidates; zero or
        // negative speeds never count.
        if (speed <= 0 || speed >= corner_share * d.top_speed) continue;
        while (trace[lo].first < dist - corner_window) ++lo;
        while (hi + 1 < trace.size() && trace[hi + 1].first <= dist + corner_window) ++hi;
        hi = std::max(hi, i);
        bool lowest = true;
        for (std::size_t j = lo; j <= hi && lowest; ++j)
            // Equal speeds: only the first counts, so a flat bottom gives one corner.
            if (trace[j].second < speed || (trace[j].second == speed && j < i)) lowest = false;
        if (lowest) d.slow_corners.push_back({speed, dist});
    }
    return d;
}

} // namespace tarvex
