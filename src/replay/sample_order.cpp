#include "replay/sample_order.h"

#include <algorithm>

namespace tarvex {

namespace {

// Checks a block at a time without leaving the block early, so that the compiler can compare
// several samples at once.
template <int Stride> bool nondecreasing(const float* v, int n) {
    constexpr int block = 64;
    int i = 0;
    for (; i + block < n; i += block) {
        int bad = 0;
        for (int k = 0; k < block; ++k)
            bad |= !(v[(i + k) * Stride] <= v[(i + k + 1) * Stride]) ? 1 : 0;
        if (bad) return false;
    }
    for (; i + 1 < n; ++i)
        if (!(v[i * Stride] <= v[(i + 1) * Stride])) return false;
    // A single sample is in order when it is a number.
    return n < 1 || v[(n - 1) * Stride] == v[(n - 1) * Stride];
}

SampleOrder order_of(bool in_order) {
    return in_order ? SampleOrder::nondecreasing : SampleOrder::unordered;
}

} // namespace

bool values_nondecreasing(const float* v, int stride, int n) {
    switch (stride) {
    case 1:
        return nondecreasing<1>(v, n);
    case 4:
        return nondecreasing<4>(v, n);
    default:
        for (int i = 0; i + 1 < n; ++i)
            if (!(v[i * stride] <= v[(i + 1) * stride])) return false;
        return n < 1 || v[(n - 1) * stride] == v[(n - 1) * stride];
    }
}

void find_sample_order(RaceData& race, int car) {
    const auto c = static_cast<std::size_t>(car);
    const int n = std::clamp<int>(race.num_samples[c], 0, max_samples);
    race.time_order[c] = order_of(values_nondecreasing(race.sample(1, car) + sample_time, 4, n));
    race.distance_order[c] = order_of(values_nondecreasing(race.car_dists(car) + 1, 1, n));
}

} // namespace tarvex
