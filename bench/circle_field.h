#pragma once
// The benchmarks' 22-car field: cars on circles of 4.4 to 4.7 km lapping in 84 to 90 s, sampled
// every 0.05 s (16 laps and about 27000 samples each), analysed, every car's fastest lap selected.

#include "replay/colour_cycle.h"
#include "views/graph/view_fixtures.h"

namespace tarvex {

inline void add_circle_field(RaceData& race) {
    ColourCycle colours;
    for (int c = 1; c <= max_cars; ++c) {
        const double lap = 84 + 0.3 * (c - 1);
        testing::add_circle_car(race, c, lap, 16, 0.05 * lap / 84, 4400 + 15.0 * (c - 1));
        race.lap_colour[static_cast<std::size_t>(c)][static_cast<std::size_t>(race.best_lap[c])] =
            colours.next_colour();
    }
}

} // namespace tarvex
