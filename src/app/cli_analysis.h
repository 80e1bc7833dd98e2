#pragma once
// tarvex-cli's lap analysis: the sector, theoretical-best, reference and top-speed fields of
// "laps --json", "laps --csv" and the "telemetry" command. Numbers are written with std::to_chars,
// so the output is the same in every locale.

#include "replay/program_state.h"
#include "replay/reference_lap.h"
#include "replay/sectors.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tarvex {

struct SessionAnalysis {
    SectorLines lines;
    SectorTimes sectors;
    LapId reference;
};
// Sector times and the reference (car 1's fastest lap) over lines placed while loading.
SessionAnalysis analyse_session(const RaceData& race, const SectorLines& lines);

// The fields "laps --json" adds, each starting with ", ": per lap "sectors" and "top_speed"; per
// car "best_sectors" and "theoretical_best"; at the top "reference", "session_theoretical_best"
// and "sector_lines".
std::string json_lap_fields(const RaceData& race, const SessionAnalysis& a, int car, int lap);
std::string json_car_fields(const RaceData& race, const SessionAnalysis& a, int car);
std::string json_session_fields(const SessionAnalysis& a);

// "laps --csv": one row per lap with the header
// car,driver,lap,time,time_text,pit,fastest,sector1,sector2,sector3,top_speed.
void print_laps_csv(const RaceData& race, const SessionAnalysis& a, std::ostream& out);

// Loads files in order into the state, placing the sector lines as data arrives; returns 0, or 1
// when a file was refused.
using LoadForCli = std::function<int(ProgramState&, const std::vector<std::string>&, SectorLines&)>;

// "telemetry [--car N] [--lap L] [--ref N:L] [--mph] FILE...": the telemetry CSV of one lap.
int run_telemetry(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const LoadForCli& load, const char* usage);

} // namespace tarvex
