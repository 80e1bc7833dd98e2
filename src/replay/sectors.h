#pragma once
// Sector times: two sector lines per circuit, built like the start/finish line, split every lap
// into three sectors. The crossings are found and refined exactly as the start/finish crossings
// (lap_analysis.h), so a lap's three sectors add up to its lap time.

#include "replay/lap_analysis.h"
#include "replay/race_data.h"

#include <array>
#include <optional>
#include <string>

namespace tarvex {

inline constexpr int num_sectors = 3;
inline constexpr double no_time = 99999; // as best_lap_time holds when there is no valid lap

// The circuit's two sector lines. They are placed once, when the circuit's first car with a valid
// lap arrives, and kept until another circuit is loaded (or every car is removed).
struct SectorLines {
    bool placed = false;
    std::string track; // the circuit they belong to
    std::array<RoadLine, 2> lines{};
    double lap_length = 0; // metres of the lap they were placed on
};

// Lines across lap `lap` of car `car` where it has covered 1/3 and 2/3 of the lap's distance,
// perpendicular to its direction there, as long as the start/finish line. Nothing when the lap's
// samples do not allow it (no distance, invalid positions at those points).
// A lap sets bests only when it is at least this share of the length of the lap the lines were
// placed on: the first lap of a replay that begins past the line is shorter, and so is its first
// sector, which must not pass for a best.
inline constexpr double min_best_lap_share = 0.95;

std::optional<std::array<RoadLine, 2>> sector_lines_on_lap(const RaceData& race, int car, int lap);

// Keeps `lines` in step with the race data: forgets them when the circuit changed or no car is
// loaded, and places them on the fastest lap of the first car (in slot order) that has one.
void update_sector_lines(SectorLines& lines, const RaceData& race);

struct LapSectors {
    bool valid = false;                    // false: a pit lap, or a sector line was not crossed
    std::array<double, num_sectors> time{}; // seconds
    std::array<double, 2> crossing_time{};  // replay time at each sector line
    bool sets_bests = false;                // a whole lap from the line (see min_best_lap_share)
};

struct SectorTimes {
    RaceData::PerLap<LapSectors> lap{};
    // Per car, over its laps that set bests; no_time where there is none.
    RaceData::PerCar<std::array<double, num_sectors>> best{};
    // The sum of the car's best sectors, never above its fastest lap; no_time without sectors.
    RaceData::PerCar<double> theoretical_best{};
    std::array<double, num_sectors> session_best{no_time, no_time, no_time};
    double session_theoretical_best = no_time;
};

// Sector times of every lap of every loaded car; every lap invalid when the lines are not placed.
SectorTimes compute_sector_times(const RaceData& race, const SectorLines& lines);

// The session's fastest valid lap time over all cars (no_time when none).
double session_best_lap_time(const RaceData& race);

} // namespace tarvex
