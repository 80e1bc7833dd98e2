#pragma once
// "Export Telemetry...": the selected laps as CSV for spreadsheets and plotting tools, one row per
// sample with the header `car,lap,time,distance,x,y,z,speed,delta`. Numbers are written with
// std::to_chars, so a file reads the same whatever the user's locale.

#include "replay/reference_lap.h"

#include <string>
#include <vector>

namespace tarvex {

inline constexpr const char* telemetry_csv_header = "car,lap,time,distance,x,y,z,speed,delta";

// A number with a fixed count of decimals and a "." point, in any locale.
std::string csv_number(double value, int decimals);

// The laps in the given order: car slot, lap, seconds and metres since the lap began, position,
// speed x speed_factor (the unit the graph shows) and the delta to `reference` in seconds (empty
// for a pit lap or without a reference). Each lap's last row is its end at the line. Laps that
// were not completed are left out. Lines end in "\n".
std::string telemetry_csv(const RaceData& race, const std::vector<LapId>& laps, LapId reference,
                          double speed_factor);

// Every selected lap (lap_colour > 0), car by car, as the graph draws them.
std::vector<LapId> selected_laps(const RaceData& race);

} // namespace tarvex
