/*
 * Allocates the sample, speed and distance buffers at full size once, and provides the two bulk
 * operations: clearing the race and copying one slot onto another. Each buffer holds 30001 entries
 * per slot for 23 slots, with four floats per sample in the sample buffer.
 */
#include "replay/race_data.h"

#include <algorithm>

namespace tarvex {

namespace {
constexpr std::size_t slots = max_cars + 1;
constexpr std::size_t samples_per_car = max_samples + 1;
} // namespace

RaceData::RaceData()
    : samples_(slots * samples_per_car * 4, 0.0f), speed_(slots * samples_per_car, 0.0f),
      dist_(slots * samples_per_car, 0.0f) {}

void RaceData::clear() {
    num_cars = 0;
    num_samples.fill(0);
    for (auto& laps : lap_end_time) laps.fill(0);
    std::fill(samples_.begin(), samples_.end(), 0.0f);
    best_lap.fill(0);
    num_laps.fill(0);
    best_lap_time.fill(0);
    for (auto& laps : lap_colour) laps.fill(0);
    time_order.fill(SampleOrder::unknown);
    distance_order.fill(SampleOrder::unknown);
}

void RaceData::copy_slot(int from, int to) {
    // Whole slots are copied, including the samples beyond num_samples.
    std::copy_n(sample(0, from), samples_per_car * 4, sample(0, to));
    std::copy_n(&car_dist(0, from), samples_per_car, &car_dist(0, to));
    std::copy_n(&car_speed(0, from), samples_per_car, &car_speed(0, to));
    num_samples[to] = num_samples[from];
    car_name[to] = car_name[from];
    car_track[to] = car_track[from];
    car_vehicle_file[to] = car_vehicle_file[from];
    num_laps[to] = num_laps[from];
    best_lap[to] = best_lap[from];
    best_lap_time[to] = best_lap_time[from];
    car_validation[to] = car_validation[from];
    lap_time[to] = lap_time[from];
    lap_end_time[to] = lap_end_time[from];
    lap_colour[to] = lap_colour[from];
    lap_end_dist[to] = lap_end_dist[from];
    lap_flag[to] = lap_flag[from];
    time_order[to] = time_order[from];
    distance_order[to] = distance_order[from];
}

} // namespace tarvex
