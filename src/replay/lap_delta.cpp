#include "replay/lap_delta.h"

#include "replay/sample_order.h"

#include <algorithm>

namespace tarvex {

LapProfile lap_profile(const RaceData& race, int car, int lap) {
    LapProfile p;
    if (car < 1 || car > max_cars || lap < 1 || lap > max_laps || lap > race.num_laps[car]) return p;
    const double t0 = race.lap_end_time[car][lap - 1], t1 = race.lap_end_time[car][lap];
    const double d0 = race.lap_end_dist[car][lap - 1] * 100, d1 = race.lap_end_dist[car][lap] * 100;
    const double length = std::max(0.0, d1 - d0), duration = std::max(0.0, t1 - t0);
    p.dist.push_back(0);
    p.time.push_back(0);
    p.sample.push_back(0);
    double d_run = 0, t_run = 0;
    int first = 1, last = std::clamp<int>(race.num_samples[car], 0, max_samples);
    if (race.time_order[car] == SampleOrder::nondecreasing) {
        // Times in order: the lap's samples are one run, found by bisection rather than by reading
        // every sample of the race (the graph builds a profile per selected lap on each redraw).
        const auto time = [&](int i) { return static_cast<double>(race.car_data(sample_time, i, car)); };
        first = first_where(first, last, [&](int i) { return time(i) > t0; });
        last = first_where(first, last, [&](int i) { return time(i) >= t1; }) - 1;
    }
    for (int i = first; i <= last; ++i) {
        const double t = race.car_data(sample_time, i, car);
        if (!(t > t0 && t < t1)) continue;
        d_run = std::clamp(static_cast<double>(race.car_dist(i, car)) * 100 - d0, d_run, length);
        t_run = std::clamp(t - t0, t_run, duration);
        p.dist.push_back(d_run);
        p.time.push_back(t_run);
        p.sample.push_back(i);
    }
    p.dist.push_back(length);
    p.time.push_back(duration);
    p.sample.push_back(0);
    return p;
}

double time_at_distance(const LapProfile& lap, double metres) {
    if (lap.empty()) return 0;
    if (metres >= lap.length()) return lap.duration();
    const auto it = std::lower_bound(lap.dist.begin(), lap.dist.end(), metres);
    if (it == lap.dist.begin()) return lap.time.front();
    const auto j = static_cast<std::size_t>(it - lap.dist.begin());
    const double f = (metres - lap.dist[j - 1]) / (lap.dist[j] - lap.dist[j - 1]); // dist[j] > dist[j-1]
    return lap.time[j - 1] + (lap.time[j] - lap.time[j - 1]) * f;
}

std::vector<double> delta_along(const LapProfile& lap, const LapProfile& reference) {
    std::vector<double> delta;
    if (lap.empty() || reference.empty()) return delta;
    const double scale = lap.length() > 0 ? reference.length() / lap.length() : 1;
    delta.reserve(lap.time.size());
    // The lap's distances only grow, so the reference is walked once instead of searched per point.
    const std::vector<double>& rd = reference.dist;
    std::size_t j = 0; // the first reference point at or beyond `at`
    for (std::size_t i = 0; i < lap.time.size(); ++i) {
        // The lap's own end maps onto the reference's end, whatever rounding did to the scale.
        const double at = i + 1 == lap.time.size() ? reference.length() : lap.dist[i] * scale;
        double t = reference.duration();
        if (at < reference.length()) {
            while (rd[j] < at) ++j; // stops at the last point at the latest: it holds the length
            t = j == 0 ? reference.time[0]
                       : reference.time[j - 1] + (reference.time[j] - reference.time[j - 1]) *
                                                     (at - rd[j - 1]) / (rd[j] - rd[j - 1]);
        }
        delta.push_back(lap.time[i] - t);
    }
    return delta;
}

} // namespace tarvex
