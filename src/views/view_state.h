#pragma once
// View state shared by the graph and the map (and the View menu's check marks that the drawing
// reads directly).

#include "replay/reference_lap.h"

#include <functional>
#include <string>

namespace tarvex {

class DrawingSurface;

struct ViewState {
    double cursor_pos = -999; // graph x of the cursor; -999: none
    double speed_factor = 3.6; // 3.6 kph, 2.236 mph
    std::string speed_unit = "kph";
    bool graph_wide_lines = false;
    bool map_wide_lines = false;
    bool map_wide_outline = false;
    bool graph_vs_distance = false;
    bool view_ai_line = false;     // check mark of MnuViewAILine
    bool keycodes_visible = true;  // check mark of MnuKeycodes
    bool fit_on_load = false;      // check mark of "Fit Circuit on Load"
    bool delta_time = false;       // check mark of MnuViewDelta: the graph's delta panel
    ReferenceChoice delta_reference; // "Use as Reference Lap"; car 1's fastest lap when none
    // The one rubber-band drag, in whichever view it began; drag_start_x = 0: no drag.
    double drag_start_x = 0, drag_start_y = 0, drag_last_x = 0, drag_last_y = 0;
    // Drawn over the finished map at the end of every redraw_track (the race playback's cars while
    // it is open); empty: nothing.
    std::function<void(DrawingSurface&)> map_overlay;
};

} // namespace tarvex
