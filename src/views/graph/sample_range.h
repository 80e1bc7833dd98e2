#pragma once
// Walking one car's samples by the graph's x quantity (time, or distance in units of 100 m). Real
// replays record time in order and distance only grows, so the samples of a lap can be found by
// bisection; a car whose values run back anywhere (a damaged file) or hold a value that is not a
// number is walked sample by sample instead, with the same result.

#include "replay/race_data.h"

#include <optional>
#include <vector>

namespace tarvex {

// v(i) for the samples i = 1..n of one car.
class SampleValues {
public:
    static SampleValues times(const RaceData& race, int car);
    static SampleValues distances(const RaceData& race, int car);
    // The values of the graph's x quantity.
    static SampleValues graph_values(const RaceData& race, int car, bool graph_vs_distance) {
        return graph_vs_distance ? distances(race, car) : times(race, car);
    }

    int size() const { return n_; }
    double operator()(int i) const { return base_[static_cast<std::ptrdiff_t>(i) * stride_]; }
    // Whether v(1) <= v(2) <= ... <= v(n), every one a number: as the lap analysis found it, else
    // worked out once and kept.
    bool nondecreasing() const;

private:
    SampleValues(const float* base, int stride, int n, SampleOrder order)
        : base_(base), stride_(stride), n_(n), order_(order) {}
    const float* base_; // v(0)
    int stride_;
    int n_;
    mutable SampleOrder order_;
};

struct SampleRange {
    int first = 1, last = 0; // empty when first > last
    bool empty() const { return first > last; }
};

// The first and the last sample i with lo <= v(i) <= hi (in double precision). For non-decreasing
// values every sample between them lies within too.
SampleRange samples_within(const SampleValues& v, double lo, double hi);

// The smallest i in 1..n with v(i) - offset >= position (in double precision), or n + 1 when there is
// none. Only for non-decreasing values.
int first_reaching(const SampleValues& v, double offset, double position);

struct WorldPoint {
    double px = 0, pz = 0;
    bool operator==(const WorldPoint&) const = default;
};

// car_position_at over the car's values of the graph's x quantity (v(i) - lap_start is the position
// of sample i): interpolated in world x/z on the last interval (previous value, v(i) - lap_start] that
// holds position, the previous value of sample 1 being 0.
std::optional<WorldPoint> position_on_samples(const RaceData& race, int car, const SampleValues& v,
                                              double lap_start, double position);

} // namespace tarvex
