/*
 * Keeps the user's reference lap as a slot, a lap, a car name and a lap end time, and finds it
 * again in the race data. choose_reference records a lap only when can_be_reference accepts it.
 * reference_lap looks for that record first in its original slot, then in every slot, and
 * otherwise falls back to car 1's fastest lap.
 */
#include "replay/reference_lap.h"

#include <algorithm>

namespace tarvex {

namespace {

bool is_chosen_lap(const ReferenceChoice& choice, const RaceData& race, int slot) {
    const int lap = choice.chosen.lap;
    return race.car_name[slot] == choice.car_name && lap <= race.num_laps[slot] &&
           race.lap_end_time[slot][lap] == choice.lap_end_time;
}

} // namespace

bool can_be_reference(const RaceData& race, int slot, int lap) {
    return slot >= 1 && slot <= std::min(race.num_cars, max_cars) && lap >= 1 && lap <= max_laps &&
           lap <= race.num_laps[slot] && race.lap_flag[slot][lap] == 0 && race.lap_time[slot][lap] > 0;
}

void choose_reference(ReferenceChoice& choice, const RaceData& race, int slot, int lap) {
    if (!can_be_reference(race, slot, lap)) return;
    choice.chosen = {slot, lap};
    choice.car_name = race.car_name[slot];
    choice.lap_end_time = race.lap_end_time[slot][lap];
}

LapId reference_lap(const ReferenceChoice& choice, const RaceData& race) {
    const int cars = std::min(race.num_cars, max_cars);
    if (choice.chosen.slot > 0 && choice.chosen.lap >= 1 && choice.chosen.lap <= max_laps) {
        // Its own slot first (two outings of one driver can share a name), then wherever Remove moved it.
        if (choice.chosen.slot <= cars && is_chosen_lap(choice, race, choice.chosen.slot) &&
            can_be_reference(race, choice.chosen.slot, choice.chosen.lap))
            return choice.chosen;
        for (int c = 1; c <= cars; ++c)
            if (is_chosen_lap(choice, race, c) && can_be_reference(race, c, choice.chosen.lap))
                return {c, choice.chosen.lap};
    }
    // The fallback is car 1's best lap, used when the analysis found one.
    if (cars >= 1 && race.best_lap[1] > 0) return {1, race.best_lap[1]};
    return {};
}

} // namespace tarvex
