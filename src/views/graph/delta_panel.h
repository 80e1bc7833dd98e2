#pragma once
// The delta panel of the telemetry graph ("Delta Time"): a band along the bottom of graphView that
// shares the graph's x axis (time or distance since the lap began) and shows, for every selected
// lap, its time difference to the reference lap at the same point of the lap (above the zero line:
// slower), in the lap's colour, with the value at the cursor.

#include "platform/drawing_surface.h"
#include "replay/race_data.h"
#include "replay/reference_lap.h"
#include "views/view_state.h"

#include <string>
#include <vector>

namespace tarvex {

// Where the band lies in the graph's window (graph units, y growing upwards).
struct DeltaBand {
    double bottom = 0, top = 0;
    double middle() const { return (bottom + top) / 2; }
};
DeltaBand delta_band(const DrawingSurface& graph_view);

// The band's half-height in seconds for the largest |delta| shown: 0.5, 1, 2, 5, 10, 20, 50, ...
double delta_scale(double largest);

// One lap's delta trace in graph x units (seconds, or hundreds of metres with "vs. Distance").
struct DeltaTrace {
    LapId lap;
    std::vector<double> x;
    std::vector<double> delta;
};
// The traces of every selected lap that has a delta (completed, no pit samples); none without a
// reference.
std::vector<DeltaTrace> delta_traces(const RaceData& race, const ViewState& view, LapId reference);

// "+0.123" / "-1.250": seconds with a sign and three decimals, in any locale.
std::string signed_seconds(double seconds);

// Draws the band over the bottom of the graph, after everything else.
void draw_delta_panel(DrawingSurface& graph_view, const RaceData& race, const ViewState& view, LapId reference);

} // namespace tarvex
