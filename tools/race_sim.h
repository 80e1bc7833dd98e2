#pragma once
// The motion of one car round a circuit, as continuous physics the replays are sampled from.
//
// A car follows a path given by arc length s along the circuit's centreline (unwrapped: lap k
// ends where s passes k times the lap length) and a lateral offset: its racing line, a standing
// start from the grid or a pit box, pit stops through the pit lane, and the end of its run (a
// cool-down after the flag, a retirement or the garage). Its speed profile follows from the
// path's curvature under cornering, braking and acceleration limits (with downforce and drag);
// between path points it moves with constant acceleration, so position and time are exact
// functions of each other and the moments it crosses the start/finish line are exact too.

#include "circuit_geometry.h"

#include <limits>
#include <vector>

namespace tarvex::tools {

struct PitStop {
    double window;          // arc length of the start/finish crossing the stop is made around
    double stop_seconds;    // standing time in the box (positions invalid meanwhile)
    bool enter = true;      // false: the car starts in the pit lane (hotlap out lap)
    bool leave = true;      // false: the car ends its run in the box (hotlap in lap)
};

struct DrivePlan {
    double s_start = 0;         // start point: arc length (unwrapped) and lateral offset
    double n_start = 0;
    double start_seconds = 0;   // standing time at the start before moving off
    bool start_invalid = false; // positions invalid while standing at the start (in the garage)
    double s_end = 0;           // the run ends here, standing
    bool retire = false;        // the run ends by pulling off the track
    double cool_down_from = std::numeric_limits<double>::infinity(); // drive slowly beyond this
    double box_s = 0;           // the team's pit box, relative to the start/finish line
    std::vector<PitStop> pits;

    // Car: tyre grip (friction coefficient) per lap (index 0 before the first crossing, then one
    // per lap; the last value holds for later laps), power per mass in W/kg.
    std::vector<double> lap_grip = {1.55};
    double power = 1000;
    // Driver's own line: offsets from the racing line, two waves over the unwrapped arc length.
    double line_amp[2] = {0.5, 0.3}, line_wave[2] = {700, 230}, line_phase[2] = {0, 0};
};

struct CarPosition {
    double x = 0, y = 0, z = 0;
    bool invalid = false;   // standing in the box or garage: the replay holds no position
    bool moving = true;
};

class CarMotion {
public:
    CarMotion(const CircuitGeometry& circuit, const PitLane& pit, const DrivePlan& plan);

    // Position at time t (seconds from the start of the replay). Queries in rising time are fast.
    CarPosition at(double t) const;
    // Every moment the car's path crosses the start/finish line segment, in rising order.
    std::vector<double> line_crossings(const StartLine& line) const;
    // Time spans with invalid positions; the last may end at infinity.
    const std::vector<std::pair<double, double>>& invalid_spans() const { return invalid_; }
    // Arrival at the end of the path (after that the car stands).
    double end_time() const { return points_.empty() ? 0 : points_.back().t_arrive; }
    // Time at which the car passes unwrapped arc length s (the last point at or before it).
    double time_at_arc(double s) const;
    double top_speed() const;

private:
    struct Point {
        double x, z, y;
        double s;        // unwrapped centreline arc length
        double step;     // path distance to the next point
        double v_max;    // speed cap here
        double v;        // speed here
        double dwell;    // standing time here
        bool invalid;    // standing here has invalid positions
        double t_arrive, t_leave;
    };
    std::vector<Point> points_;
    std::vector<std::pair<double, double>> invalid_;
    mutable std::size_t cursor_ = 0;
};

// Physics limits (m/s and m/s^2) shared by the simulation and its tests.
double corner_speed(double curvature, double grip);
double acceleration_limit(double v, double grip, double power);
double braking_limit(double v, double grip);
inline constexpr double pit_speed_limit = 22.2; // 80 km/h

} // namespace tarvex::tools
