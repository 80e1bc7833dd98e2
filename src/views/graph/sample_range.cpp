/*
 * Views one car's sample values of time or distance and searches them. times reads each sample's
 * time field, samples 4 floats apart; distances reads car_dists one float apart. Both clamp the
 * count to 0..max_samples and carry the order the lap analysis recorded. samples_within and
 * position_on_samples bisect when nondecreasing() holds and scan sample by sample otherwise.
 */
#include "views/graph/sample_range.h"

#include "replay/sample_order.h"

#include <algorithm>

namespace tarvex {

SampleValues SampleValues::times(const RaceData& race, int car) {
    const auto c = static_cast<std::size_t>(car);
    return {race.sample(0, car) + sample_time, 4, std::clamp<int>(race.num_samples[c], 0, max_samples),
            race.time_order[c]};
}

SampleValues SampleValues::distances(const RaceData& race, int car) {
    const auto c = static_cast<std::size_t>(car);
    return {race.car_dists(car), 1, std::clamp<int>(race.num_samples[c], 0, max_samples), race.distance_order[c]};
}

bool SampleValues::nondecreasing() const {
    // order_ is mutable, so the check runs at most once per object. The scan starts at v(1), base_
    // + stride_, leaving v(0) out.
    if (order_ == SampleOrder::unknown)
        order_ = values_nondecreasing(base_ + stride_, stride_, n_) ? SampleOrder::nondecreasing : SampleOrder::unordered;
    return order_ == SampleOrder::nondecreasing;
}

SampleRange samples_within(const SampleValues& v, double lo, double hi) {
    const int n = v.size();
    SampleRange r;
    if (v.nondecreasing()) {
        // Two bisections: the first value >= lo, and the sample before the first value > hi.
        // Values 1, 2, 3, 4 with lo 1.5 and hi 3.5 give first 2 and last 3.
        r.first = first_where(1, n, [&](int i) { return v(i) >= lo; });
        r.last = first_where(1, n, [&](int i) { return v(i) > hi; }) - 1;
        return r;
    }
    const auto inside = [&](int i) { return v(i) >= lo && v(i) <= hi; };
    // Unordered values: trim from both ends, so samples between first and last may lie outside.
    while (r.first <= n && !inside(r.first))
        ++r.first;
    // No sample inside: first is n + 1, last stays 0, and the range is empty.
    if (r.first > n) return r;
    r.last = n;
    while (r.last > r.first && !inside(r.last))
        --r.last;
    return r;
}

int first_reaching(const SampleValues& v, double offset, double position) {
    return first_where(1, v.size(), [&](int i) { return v(i) - offset >= position; });
}

std::optional<WorldPoint> position_on_samples(const RaceData& race, int car, const SampleValues& v,
                                              double lap_start, double position) {
    const auto at = [&](int i, double previous) {
        const double u = v(i) - lap_start;
        // f is the position's fraction of the interval; the callers' tests make u greater than
        // previous.
        const double f = (position - previous) / (u - previous);
        const float* a = race.sample(i - 1, car);
        const float* b = race.sample(i, car);
        return WorldPoint{a[sample_x] + (b[sample_x] - a[sample_x]) * f,
                          a[sample_z] + (b[sample_z] - a[sample_z]) * f};
    };
    if (v.nondecreasing()) {
        // Only the first sample reaching the position can follow one below it.
        const int i = first_reaching(v, lap_start, position);
        // Sample 1's interval is (0, u], so position must exceed 0 there; a NaN position also
        // gives nothing.
        if (i > v.size() || (i == 1 && !(position > 0))) return std::nullopt;
        return at(i, i > 1 ? v(i - 1) - lap_start : 0.0);
    }
    // Scanning from the end finds the last interval holding the position.
    for (int i = v.size(); i >= 1; --i) {
        const double u = v(i) - lap_start;
        const double previous = i > 1 ? v(i - 1) - lap_start : 0.0;
        if (previous < position && position <= u) return at(i, previous);
    }
    return std::nullopt;
}

} // namespace tarvex
