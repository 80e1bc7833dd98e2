#pragma once
// The order of a car's sample times and distances. Real replays record time in order and distance
// only grows; a damaged file may run back anywhere or hold values that are not numbers.

#include "replay/race_data.h"

namespace tarvex {

// Whether v[0] <= v[stride] <= ... <= v[(n - 1) * stride], every one a number.
bool values_nondecreasing(const float* v, int stride, int n);

// The first i in lo..hi where pred holds, or hi + 1, by bisection: pred must be false up to some i
// and true from there on (as "value >= x" is along values in order).
template <class Pred> int first_where(int lo, int hi, Pred pred) {
    ++hi;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Works out race.time_order[car] and race.distance_order[car] from the car's samples 1..n.
void find_sample_order(RaceData& race, int car);

} // namespace tarvex
