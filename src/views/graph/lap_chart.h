#pragma once
// The lap chart ("Lap Chart..."): one line per car, lap time against lap number. Pit laps are
// marked in a row above the chart, so they do not stretch its range; each car's fastest lap is
// ringed. The window sets the surface's scale from lap_chart_window and hands clicks to
// lap_chart_hit, which names the lap under the pointer.

#include "platform/drawing_surface.h"
#include "replay/race_data.h"
#include "replay/reference_lap.h"

#include <vector>

namespace tarvex {

// The chart's logical window: x in laps, y in seconds growing upwards, with room for the labels,
// the fitted range of the valid laps and the pit row above it.
struct LapChartWindow {
    double left = 0, right = 1, bottom = 0, top = 1;
    double time_lo = 0, time_hi = 1; // the valid laps' range
    double pad = 0.5;                // room below and above that range before the labels and pit row
    double pit_row = 1;              // y of the pit-lap marks
};
LapChartWindow lap_chart_window(const RaceData& race);

// The times of the chart's horizontal lines: whole multiples of a round step (0.1, 0.2, 0.5, 1, 2,
// 5, 10, 15, 30 s, 1, 2, 5 min...), at most seven of them, inside the padded range.
std::vector<double> lap_chart_time_lines(const LapChartWindow& w);

// Where lap `lap` of car `car` is drawn.
double lap_chart_y(const RaceData& race, const LapChartWindow& w, int car, int lap);

// The colour of a car's line: its fastest lap's colour when it has one, else one by slot.
Rgb lap_chart_colour(const RaceData& race, int car);

// Sets the scale and draws the whole chart.
void draw_lap_chart(DrawingSurface& surface, const RaceData& race);

// The lap whose point lies within a few pixels of (x, y), the nearest one; slot 0 when none.
LapId lap_chart_hit(const DrawingSurface& surface, const RaceData& race, double x, double y);

} // namespace tarvex
