#pragma once
// Lap analysis: turns one car's position samples into distances, start/finish crossings, lap
// times, the fastest valid lap, pit flags and speeds.

#include <string>

namespace tarvex {

class RaceData;

// Analyses car slot icar (1..22) and writes car_dist, lap_end_time, lap_end_dist, lap_flag,
// lap_time, num_laps, best_lap, best_lap_time and car_speed for that car only.
void analyse_laps(RaceData& race, int icar);

// Distance between two points in space.
double dist2(double x1, double y1, double z1, double x2, double y2, double z2);

// Speed of car icar at sample i in metres per second: a central difference over samples i-1 and
// i+1 (at the last recorded sample over i-1 and i); 0 at sample 1, for a zero time difference and
// for anything above 1000.
double car_vel(const RaceData& race, int icar, int i);

// Lap-time text: minutes, ".", seconds with two integer digits and three decimals.
// The time is rounded to the millisecond first, so 59.9996 gives 1.00.000.
std::string tform(double xtime);

} // namespace tarvex
