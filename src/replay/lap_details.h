#pragma once
// Everything "Lap Details..." shows about one lap, worked out from the race data and the sector
// times: the window only prints it.

#include "replay/sectors.h"

#include <array>
#include <string>
#include <vector>

namespace tarvex {

struct SlowCorner {
    double speed = 0;    // m/s
    double distance = 0; // metres since the lap began
};

struct LapDetails {
    bool valid = false; // false: no such completed lap
    int car = 0, lap = 0;
    std::string driver; // the car's name as the table shows it
    double lap_time = 0;
    bool pit = false;
    LapSectors sectors;
    std::array<bool, num_sectors> car_best_sector{};     // this sector is the car's best
    std::array<bool, num_sectors> session_best_sector{}; // ... the best of every car
    bool has_car_best = false, has_session_best = false;
    double to_car_best = 0;     // lap time minus the car's fastest lap
    double to_session_best = 0; // ... minus the session's fastest lap
    double top_speed = 0;          // m/s
    double top_speed_distance = 0; // metres since the lap began
    double average_speed = 0;      // lap distance / lap time, m/s
    std::vector<SlowCorner> slow_corners; // in the order the lap meets them
};

// A corner is a local minimum of the speed trace: the lowest speed within corner_window metres
// either side, and below corner_share of the lap's top speed (so a lift on a straight is no corner).
inline constexpr double corner_window = 150;
inline constexpr double corner_share = 0.8;

LapDetails lap_details(const RaceData& race, const SectorTimes& sectors, int car, int lap);

} // namespace tarvex
