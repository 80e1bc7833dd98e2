#pragma once
// Lap analysis: turns one car's position samples into distances, start/finish crossings, lap
// times, the fastest valid lap, pit flags and speeds.

#include <string>

namespace tarvex {

class RaceData;

// A line across the road in the game's horizontal x/z plane: the start/finish line, or a sector
// line built the same way.
struct RoadLine {
    double x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    double length() const;
    // Sum of the horizontal distances from (x, z) to the line's two ends.
    double distance_sum(double x, double z) const;
};

// Sees a car pass a line, sample by sample: the sum of distances to the line's ends has just
// passed a minimum, and the car is inside the ellipse around the line (sum < 1.5 x length).
class LinePassDetector {
public:
    explicit LinePassDetector(const RoadLine& line) : line_(line), length_(line.length()) {}
    // Takes the next sample's position; true when the pass is seen at this sample.
    bool next(double x, double z);

private:
    RoadLine line_;
    double length_;
    double previous_sum_ = 0, previous_change_ = 0;
};

// A crossing refined to 0.0003 s: its time and the car_dist (hundreds of metres) there.
struct LineCrossing {
    double time = 9999;
    double dist = 0;
};

// Refines the pass of car icar seen at sample i: walks the segments from sample i-2 to i+2 that lie
// within the car's recorded samples in 0.0003 s steps and keeps the moment closest to the line
// (ties keep the earliest). Lap analysis finds the start/finish crossings this way, and the sector
// times use it for the sector lines, so both have the same accuracy.
LineCrossing refine_crossing(const RaceData& race, int icar, int i, const RoadLine& line);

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
