#pragma once
// The order of a car's sample times and distances. Real replays record time in order and distance
// only grows; a damaged file may run back anywhere or hold values that are not numbers.

#include "replay/race_data.h"

namespace tarvex {

// Whether v[0] <= v[stride] <= ... <= v[(n - 1) * stride], every one a number.
bool values_nondecreasing(const float* v, int stride, int n);

// Works out race.time_order[car] and race.distance_order[car] from the car's samples 1..n.
void find_sample_order(RaceData& race, int car);

} // namespace tarvex
