#pragma once
// The hotlap import: a hotlap file becomes one more car of the race data, through the same steps
// as a replay (circuit check, lap analysis, colour of the fastest lap, AI line, redraw).

#include "replay/loading.h"
#include "replay/program_state.h"

#include <string>

namespace tarvex {

// Imports the hotlap file at `path` (a native path) as car slot num_cars + 1.
//
// The file is read whole and checked before anything changes. It is refused, with its message
// shown through hooks.show_message and the race data, current_track, track_header, ai_file and the
// map left exactly as they were, when it cannot be read or ends inside its header, holds a string
// longer than 200 bytes, names no known circuit in its track header, would be a 23rd car, or holds
// no usable sample.
//
// A good file stores its track header and AI line file. When its circuit name differs from
// current_track the race data is cleared, the map reset (hooks.reset_track_map), current_track set
// and the circuit identified; otherwise the car is appended. Then the new car is analysed, its
// fastest lap (lap 0 when it has none) takes next_colour, the AI line is read
// (hooks.read_ai_line with f1_2000_dir and ai_file) and the table, map and graph are redrawn.
// Returns whether the car was added.
bool import_hotlap(ProgramState& state, const std::string& path, LoadingHooks& hooks);

} // namespace tarvex
