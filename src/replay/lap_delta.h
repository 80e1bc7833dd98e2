#pragma once
// Delta time: how far a lap is ahead of or behind a reference lap at the same point of the lap.
// Both laps are measured from their own start at the line; a lap's distance is scaled onto the
// reference's (the two cars drive slightly different lines), so at the line the delta is exactly
// the difference of the lap times.

#include "replay/race_data.h"

#include <vector>

namespace tarvex {

// One lap as time and distance since it began: its start at the line, every sample recorded
// during the lap, and its end at the line. Distances never run back (a sample before the line on a
// standing start counts as 0) and stay within the lap's length.
struct LapProfile {
    std::vector<double> dist; // metres since the lap began
    std::vector<double> time; // seconds since the lap began
    std::vector<int> sample;  // sample index of each point; 0 for the start and end points
    bool empty() const { return time.empty(); }
    double length() const { return dist.empty() ? 0 : dist.back(); }
    double duration() const { return time.empty() ? 0 : time.back(); }
};

// The profile of lap `lap` of car `car`; empty when that lap was not completed.
LapProfile lap_profile(const RaceData& race, int car, int lap);

// Seconds since the lap began at which it reached `metres` (interpolated; its duration at or
// beyond its length).
double time_at_distance(const LapProfile& lap, double metres);

// For each point of `lap`: its time minus the reference's time at the same share of the lap
// (positive: slower than the reference). Empty when either profile is.
std::vector<double> delta_along(const LapProfile& lap, const LapProfile& reference);

} // namespace tarvex
