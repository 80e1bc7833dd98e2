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

// Where the speeds are drawn. With the band shown they keep the part of the graph above it: a
// speed y of the graph's window [y_bottom, y_top] is drawn at picture y in [band top, y_top], so
// the band hides no part of a trace. Without the band a speed is drawn at its own y.
class SpeedArea {
public:
    SpeedArea() = default; // the whole graph
    SpeedArea(double window_bottom, double window_top, double area_bottom);
    // The picture y of speed y, and back (a picture y below the area gives a speed below the window).
    double to_picture(double y) const { return squeezed_ ? area_bottom_ + (y - window_bottom_) * factor_ : y; }
    double from_picture(double y) const { return squeezed_ ? window_bottom_ + (y - area_bottom_) / factor_ : y; }
    bool squeezed() const { return squeezed_; }
    // Lowest picture y the speeds may take when squeezed.
    double bottom() const { return area_bottom_; }

private:
    bool squeezed_ = false;
    double window_bottom_ = 0, area_bottom_ = 0, factor_ = 1;
};
SpeedArea speed_area(const DrawingSurface& graph_view, bool band_shown);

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

// Draws the band along the bottom of the graph, after everything else.
void draw_delta_panel(DrawingSurface& graph_view, const RaceData& race, const ViewState& view, LapId reference);

} // namespace tarvex
