#pragma once
// What the loading code works on: the race data, the program-wide flags and the colour cycle.

#include "replay/colour_cycle.h"
#include "replay/race_data.h"

#include <memory>

namespace tarvex {

struct ProgramState {
    RaceData race;
    ProgramFlags flags;
    ColourCycle colours;
};

} // namespace tarvex
