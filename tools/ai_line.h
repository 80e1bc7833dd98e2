#pragma once
// The game's AI line files (".aiw") of the stand-in installation, in the game's own style: a
// [Waypoint] section with one "wp_pos=(x,y,z)" line per waypoint followed by the waypoint's other
// "wp_" lines. The racing line comes first, a few metres between waypoints and at most 1000 of
// them (the program reads up to the first jump); the pit lane follows, starting far from the
// racing line's last waypoint.

#include "circuit_geometry.h"

#include <string>

namespace tarvex::tools {

std::string ai_line_content(const CircuitGeometry& circuit);

// Waypoints of the racing line in a file written by ai_line_content (spacing chosen so the lap
// fits the reader's 1000).
int racing_line_waypoints(const CircuitGeometry& circuit);

} // namespace tarvex::tools
