#pragma once
// The reference lap that delta times are measured against: car 1's fastest lap, unless the user
// chose another ("Use as Reference Lap"). A chosen lap is remembered by its car's name and the
// moment it ended, so it is found again after "Remove" moves the cars' slots, and forgotten when
// its car is gone.

#include "replay/race_data.h"

#include <string>

namespace tarvex {

struct LapId {
    int slot = 0; // 0: none
    int lap = 0;
    bool operator==(const LapId&) const = default;
};

struct ReferenceChoice {
    LapId chosen;          // as it was when chosen
    std::string car_name;  // its car's name then
    double lap_end_time = 0;
};

// Whether lap `lap` of car `slot` can serve as reference: a completed lap without pit samples.
bool can_be_reference(const RaceData& race, int slot, int lap);

// Remembers lap `lap` of car `slot` as the user's reference (when it can be one).
void choose_reference(ReferenceChoice& choice, const RaceData& race, int slot, int lap);

// The reference lap now: the chosen one where it still is (in its slot or another), else car 1's
// fastest lap; slot 0 when there is none.
LapId reference_lap(const ReferenceChoice& choice, const RaceData& race);

} // namespace tarvex
