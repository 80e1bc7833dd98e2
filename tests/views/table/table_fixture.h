#pragma once
// A race built in code for the table's tests: cars with names, laps, pit laps and colours.

#include "replay/program_state.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvex::testing {

struct LapSpec {
    double time = 83.4567;
    bool pit = false;
    Rgb colour = 0;
};

inline std::unique_ptr<ProgramState> make_state() {
    return std::make_unique<ProgramState>();
}

// Appends a car with the given laps; the fastest unflagged lap becomes best_lap.
inline int add_car(RaceData& race, const std::string& name, const std::vector<LapSpec>& laps,
                   const std::string& validation = "Not Checked") {
    const int c = ++race.num_cars;
    race.car_name[c] = name;
    race.car_validation[c] = validation;
    race.num_laps[c] = static_cast<int>(laps.size());
    race.best_lap[c] = 0;
    race.best_lap_time[c] = 99999;
    for (int l = 1; l <= static_cast<int>(laps.size()); ++l) {
        const LapSpec& spec = laps[static_cast<std::size_t>(l - 1)];
        race.lap_time[c][l] = spec.time;
        race.lap_flag[c][l] = spec.pit ? -1 : 0;
        race.lap_colour[c][l] = spec.colour;
        if (!spec.pit && spec.time < race.best_lap_time[c]) {
            race.best_lap_time[c] = spec.time;
            race.best_lap[c] = l;
        }
    }
    return c;
}

} // namespace tarvex::testing
