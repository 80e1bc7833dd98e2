#pragma once
// The telemetry graph graphView: the speed of every selected lap (lap_colour > 0) against the time
// or, with "vs. Distance", the distance since that lap began, over a grid with labels, axis titles
// and the red cursor line. Every change clears the picture and draws it whole again.
//
// The graph's window comes from its surface: x from x_left to x_right (seconds, or units of 100 m),
// y from y_bottom to y_top (displayed speed: car_speed x speed_factor), y growing upwards.

#include "platform/drawing_surface.h"
#include "replay/race_data.h"
#include "views/graph/sample_range.h"
#include "views/view_state.h"

namespace tarvex {

// Appearance of graphView.
inline const Font graph_font{"Small Fonts", 6.75, false, false};
inline constexpr Rgb graph_background = rgb(0, 0, 0);

// Clears graphView and draws grid, labels, titles, axes, the cursor line and the trace of every
// selected lap, in that order.
void redraw_graph(DrawingSurface& graph_view, const RaceData& race, const ViewState& view);

// One lap's trace (car slot 0..22, lap 1..30) in the pen colour the caller has set, and its tick and
// speed at the cursor when the cursor lies on the trace. Other car or lap numbers draw nothing.
void draw_speed_trace(DrawingSurface& graph_view, const RaceData& race, const ViewState& view, int car,
                      int lap);

} // namespace tarvex
