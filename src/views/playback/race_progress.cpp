/*
 * Turns each car's raw samples into a race progress measured in laps: whole laps plus a share of
 * one lap length for the whole field. The constructor does all the per-sample work once, building
 * clean distances, the distances where each lap ended, a median lap length and a progress value
 * for every sample. car_at, time_reaching and running_order then interpolate between the two
 * samples around a time or a progress. signature_of gathers counts, end samples and names of the
 * race into one byte string.
 */
#include "views/playback/race_progress.h"

#include "replay/sample_order.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarvex {

namespace {

// Progress of a car without usable data; it sorts after every real progress.
constexpr double never = -std::numeric_limits<double>::infinity();

bool valid_position(double x) {
    return x > pit_flag_x; // also false for a position that is not a number
}

double time_of(const RaceData& race, int car, int i) {
    return race.car_data(sample_time, i, car);
}

// The first sample i in 1..n with t(i) > time (n + 1 when there is none). Real replays record time in
// order; for a damaged file the bisection still ends inside the samples.
int first_after(const RaceData& race, int car, int n, double time) {
    return first_where(1, n, [&](int i) { return time_of(race, car, i) > time; });
}

// Counts the laps whose end time (lap_end_time index 1-based) is at or before the time: ends at 90
// and 180 give 1 lap at time 100.
int laps_completed(const RaceData& race, int car, double time) {
    const auto c = static_cast<std::size_t>(car);
    const int n = std::clamp(race.num_laps[c], 0, max_laps);
    int laps = 0;
    while (laps < n && race.lap_end_time[c][static_cast<std::size_t>(laps) + 1] <= time) ++laps;
    return laps;
}

// Per sample of one car: the horizontal distance driven since sample 1, counting only steps between
// two valid positions.
std::vector<double> clean_distances(const RaceData& race, int car, int n) {
    // Index 0 is unused and d[1] stays 0, so every distance is measured from sample 1.
    std::vector<double> d(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 2; i <= n; ++i) {
        const float* a = race.sample(i - 1, car);
        const float* b = race.sample(i, car);
        double step = 0;
        // A step to or from a pit-flagged position adds nothing, and a non-finite step adds
        // nothing either, so the running total stays finite.
        if (valid_position(a[sample_x]) && valid_position(b[sample_x]))
            step = std::hypot(double{b[sample_x]} - a[sample_x], double{b[sample_z]} - a[sample_z]);
        d[static_cast<std::size_t>(i)] = d[static_cast<std::size_t>(i) - 1] + (std::isfinite(step) ? step : 0);
    }
    return d;
}

// A distance of d (per sample) at a time, interpolated.
double distance_at(const RaceData& race, int car, int n, const std::vector<double>& d, double time) {
    const int after = first_after(race, car, n, time);
    // Before the first sample or after the last, the end value is used; there is no extrapolation.
    if (after <= 1) return d[1];
    if (after > n) return d[static_cast<std::size_t>(n)];
    const double ta = time_of(race, car, after - 1), tb = time_of(race, car, after);
    // Equal neighbouring times take the earlier sample's distance.
    const double f = tb > ta ? (time - ta) / (tb - ta) : 0;
    const double da = d[static_cast<std::size_t>(after) - 1], db = d[static_cast<std::size_t>(after)];
    return da + (db - da) * std::clamp(f, 0.0, 1.0);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    // An even count takes the upper middle value: {3, 5, 7, 9} gives 7.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

std::string RaceProgress::signature_of(const RaceData& race) {
    std::string s;
    const auto add = [&s](const auto& value) {
        // Values are appended as raw bytes, so two signatures match only when every value has the
        // same bit pattern.
        char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        s.append(bytes, sizeof value);
    };
    const int cars = std::clamp(race.num_cars, 0, max_cars);
    add(cars);
    for (int c = 1; c <= cars; ++c) {
        const auto slot = static_cast<std::size_t>(c);
        const int n = std::clamp<int>(race.num_samples[slot], 0, max_samples);
        add(n);
        add(race.num_laps[slot]);
        if (n > 0) {
            add(race.car_data(sample_time, 1, c));
            add(race.car_data(sample_time, n, c));
            add(race.car_data(sample_x, n, c));
        }
        // The '\0' after each name keeps two neighbouring names from running together into the
        // same text.
        s += race.car_name[slot];
        s += '\0';
    }
    return s;
}

RaceProgress::RaceProgress(const RaceData& race) : race_(race), signature_(signature_of(race)) {
    const int cars = std::clamp(race.num_cars, 0, max_cars);
    // Slot 0 is unused, so cars_ is indexed by car number 1..cars.
    cars_.resize(static_cast<std::size_t>(cars) + 1);

    // Every car's clean distances, and where along them it crossed the line.
    std::vector<std::vector<double>> dist(cars_.size()), crossing(cars_.size());
    std::vector<double> lap_lengths;
    bool any = false;
    for (int c = 1; c <= cars; ++c) {
        const auto slot = static_cast<std::size_t>(c);
        const int n = std::clamp<int>(race.num_samples[slot], 0, max_samples);
        if (n == 0) continue;
        const double t1 = time_of(race, c, 1), tn = time_of(race, c, n);
        // Only finite first and last times widen the span, so a damaged car cannot make it
        // infinite.
        if (std::isfinite(t1) && std::isfinite(tn)) {
            first_ = any ? std::min(first_, t1) : t1;
            last_ = any ? std::max(last_, tn) : tn;
            any = true;
        }
        dist[slot] = clean_distances(race, c, n);
        const int laps = std::clamp(race.num_laps[slot], 0, max_laps);
        crossing[slot].assign(static_cast<std::size_t>(laps) + 1, 0.0);
        for (int l = 1; l <= laps; ++l) {
            const auto lap = static_cast<std::size_t>(l);
            // The distance at which lap l ended, interpolated at its lap end time.
            crossing[slot][lap] = distance_at(race, c, n, dist[slot], race.lap_end_time[slot][lap]);
            // Lap 1 is not taken as a lap length, and neither is a lap whose lap_flag is nonzero.
            if (l >= 2 && race.lap_flag[slot][lap] == 0) lap_lengths.push_back(crossing[slot][lap] - crossing[slot][lap - 1]);
        }
        // lap_lengths is shared by all cars, so this fallback to the first lap's distance applies
        // only while no earlier car has added a length.
        if (laps >= 1 && lap_lengths.empty()) lap_lengths.push_back(crossing[slot][1]);
    }

    // One lap length for the whole field, so that a share of a lap means the same for every car.
    double lap_length = median(lap_lengths);
    // The test is negated so that zero and NaN both fall back, to a length above any car's total
    // distance.
    if (!(lap_length > 0)) {
        lap_length = 1;
        for (const auto& d : dist)
            if (!d.empty()) lap_length = std::max(lap_length, d.back() + 1);
    }

    for (int c = 1; c <= cars; ++c) {
        const auto slot = static_cast<std::size_t>(c);
        const auto& d = dist[slot];
        if (d.empty()) continue;
        const int n = static_cast<int>(d.size()) - 1;
        const int laps = static_cast<int>(crossing[slot].size()) - 1;
        auto& progress = cars_[slot].progress;
        progress.assign(d.size(), 0.0);
        int l = 0;
        for (int i = 1; i <= n; ++i) {
            const double t = time_of(race, c, i);
            while (l < laps && race.lap_end_time[slot][static_cast<std::size_t>(l) + 1] <= t) ++l;
            const double di = d[static_cast<std::size_t>(i)];
            // Before the last crossing, progress counts back from the next line, so every car
            // reaches exactly l + 1 there whatever its own lap length. With l = 2, the next
            // crossing at 15000, di = 14000 and a lap length of 5000, the progress is 2 + 1 -
            // 1000/5000 = 2.8. After the last crossing it counts forward from that crossing
            // instead.
            const double share = l < laps ? 1 - (crossing[slot][static_cast<std::size_t>(l) + 1] - di) / lap_length
                                          : (di - crossing[slot][static_cast<std::size_t>(l)]) / lap_length;
            progress[static_cast<std::size_t>(i)] = l + share;
        }
    }
}

CarAtTime RaceProgress::car_at(int car, double time) const {
    CarAtTime at;
    at.car = car;
    at.progress = never;
    if (car < 1 || car > num_cars()) return at;
    const auto& progress = cars_[static_cast<std::size_t>(car)].progress;
    const int n = static_cast<int>(progress.size()) - 1;
    if (n < 1) return at;
    at.laps = laps_completed(race_, car, time);
    const int after = first_after(race_, car, n, time);
    // The second test is written negated so that a NaN time also takes the nearest-sample branch.
    if (after <= 1 || (after > n && !(time <= time_of(race_, car, n)))) {
        // Not started yet, or no more samples: the car keeps the progress of its nearest sample.
        at.progress = progress[after <= 1 ? 1 : static_cast<std::size_t>(n)];
        return at;
    }
    const int b = std::min(after, n), a = std::max(1, b - 1); // a car of one sample: a = b
    const double ta = time_of(race_, car, a), tb = time_of(race_, car, b);
    // Equal neighbouring times take the later sample.
    const double f = tb > ta ? std::clamp((time - ta) / (tb - ta), 0.0, 1.0) : 1.0;
    const float* sa = race_.sample(a, car);
    const float* sb = race_.sample(b, car);
    const double pa = progress[static_cast<std::size_t>(a)], pb = progress[static_cast<std::size_t>(b)];
    at.progress = pa + (pb - pa) * f;
    // When either neighbour is pit-flagged, the progress is still interpolated but no position is
    // given.
    if (!valid_position(sa[sample_x]) || !valid_position(sb[sample_x])) {
        at.state = CarState::pit;
        return at;
    }
    at.state = CarState::running;
    at.x = sa[sample_x] + (double{sb[sample_x]} - sa[sample_x]) * f;
    at.z = sa[sample_z] + (double{sb[sample_z]} - sa[sample_z]) * f;
    return at;
}

std::optional<double> RaceProgress::time_reaching(int car, double target) const {
    if (car < 1 || car > num_cars()) return std::nullopt;
    const auto& progress = cars_[static_cast<std::size_t>(car)].progress;
    if (progress.size() < 2 || !std::isfinite(target)) return std::nullopt;
    // Progress only grows while a car drives on; a small step back (a pit lane of another length)
    // leaves the bisection on one of the neighbouring samples.
    const auto it = std::partition_point(progress.begin() + 1, progress.end(),
                                         [target](double p) { return p < target; });
    if (it == progress.end()) return std::nullopt;
    const int b = static_cast<int>(it - progress.begin());
    // Already past that point at its first sample (a car further back on the grid): never there.
    if (b == 1) return *it == target ? std::optional<double>(time_of(race_, car, 1)) : std::nullopt;
    const double pa = progress[static_cast<std::size_t>(b) - 1], pb = *it;
    const double ta = time_of(race_, car, b - 1), tb = time_of(race_, car, b);
    // A flat step between equal progress values takes the later sample's time.
    const double f = pb > pa ? (target - pa) / (pb - pa) : 1.0;
    return ta + (tb - ta) * std::clamp(f, 0.0, 1.0);
}

std::vector<OrderEntry> RaceProgress::running_order(double time) const {
    std::vector<OrderEntry> order;
    for (int c = 1; c <= num_cars(); ++c)
        order.push_back({0, car_at(c, time), std::nullopt, std::nullopt});
    // A progress that is not a number (a damaged file) sorts last instead of breaking the order.
    const auto key = [](const OrderEntry& e) { return std::isnan(e.car.progress) ? never : e.car.progress; };
    // Sorting is descending and stable, so cars with equal progress keep their slot order.
    std::stable_sort(order.begin(), order.end(),
                     [&key](const OrderEntry& a, const OrderEntry& b) { return key(a) > key(b); });
    for (std::size_t k = 0; k < order.size(); ++k) {
        OrderEntry& entry = order[k];
        entry.position = static_cast<int>(k) + 1;
        // The leader and cars that are out get no gap and no interval.
        if (k == 0 || entry.car.state == CarState::out) continue;
        const auto behind = [&](const OrderEntry& other) -> std::optional<double> {
            // The gap is the time now minus when the other car had this car's progress: a car
            // reaching 5.4 laps at 600.0 and now 602.3 gives 2.3.
            const auto reached = time_reaching(other.car.car, entry.car.progress);
            if (!reached) return std::nullopt;
            return std::max(0.0, time - *reached);
        };
        entry.gap = behind(order.front());
        entry.interval = behind(order[k - 1]);
    }
    return order;
}

std::optional<double> cursor_in_current_lap(const RaceData& race, int car, double time, bool graph_vs_distance) {
    if (car < 1 || car > std::min(race.num_cars, max_cars) || !std::isfinite(time)) return std::nullopt;
    const auto slot = static_cast<std::size_t>(car);
    const int n = std::clamp<int>(race.num_samples[slot], 0, max_samples);
    // Times outside the car's own samples give no cursor.
    if (n < 1 || time < time_of(race, car, 1) || time > time_of(race, car, n)) return std::nullopt;
    const auto lap = static_cast<std::size_t>(laps_completed(race, car, time));
    // The lap's start is the end time of the last lap completed, lap_end_time[slot][0] while none
    // is.
    if (!graph_vs_distance) return time - race.lap_end_time[slot][lap];
    const int after = std::min(first_after(race, car, n, time), n);
    const int before = std::max(1, after - 1);
    const double ta = time_of(race, car, before), tb = time_of(race, car, after);
    const double f = tb > ta ? std::clamp((time - ta) / (tb - ta), 0.0, 1.0) : 1.0;
    // The car's distance is interpolated the same way as in car_at and measured from the distance
    // where the current lap began.
    const double da = race.car_dist(before, car), db = race.car_dist(after, car);
    return da + (db - da) * f - race.lap_end_dist[slot][lap];
}

} // namespace tarvex
