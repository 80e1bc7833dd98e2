#pragma once
// The track map trackView: the circuit seen from above in world units (x to the right, world z
// upwards), with the circuit outline, the AI line when "View AI Line" is ticked, the driving line of
// every selected lap (lap_colour > 0) in its colour, a cross where each of those cars was at the
// graph cursor, the red start/finish line and the circuit name. Every change clears the picture and
// draws it whole again.

#include "platform/drawing_surface.h"
#include "replay/race_data.h"
#include "views/graph/sample_range.h"
#include "views/track/ai_line.h"
#include "views/track/outline_fit.h"
#include "views/track/track_outline.h"
#include "views/view_state.h"

#include <filesystem>

namespace tarvex {

// Appearance of trackView.
inline const Font track_font{"Arial", 12, true, false};
inline constexpr Rgb track_background = rgb(0, 0, 0);
// Width of a lap line with "Wide Lap traces (1.8m)", in world units.
inline constexpr double wide_lap_line_units = 1.8;

// The map's own state: where the outline files are, the outline of the last circuit drawn, the
// AI line of the last load and which outline fits the loaded cars.
struct TrackMap {
    std::filesystem::path tracks_dir; // the program's "tracks" folder
    TrackOutline outline;
    AiLine ai;
    OutlineFit fit{};
};

// After a load: reads the circuit's outline file when the circuit changed and chooses the outline
// that lies under the loaded cars (map.fit). The AI line is never moved.
void fit_track_outline(TrackMap& map, const RaceData& race);

// Clears trackView and draws the map; without a circuit (current_track empty) only "No Data Loaded".
void redraw_track(DrawingSurface& track_view, const RaceData& race, const ViewState& view, TrackMap& map);

// One lap's driving line in the pen colour the caller has set: every sample from half a second
// before the lap's start to half a second after its end, by time also when the graph shows distance.
void draw_lap_line(DrawingSurface& track_view, const RaceData& race, int car, int lap);

// The cross where the car was at the graph cursor, measured from the lap's start: black, 3 pixels
// wide, under the same cross in the pen colour 1 pixel wide. Nothing without a cursor (cursor_pos
// not above 0) or when the car has no sample there.
void draw_car_marker(DrawingSurface& track_view, const RaceData& race, const ViewState& view, int car,
                     int lap);

// Pen width of wide lap lines: 1.8 world units at the current zoom, rounded (a half to the even
// neighbour), at least 2 pixels.
int wide_lap_pen_width(int pixel_width, double window_width);

} // namespace tarvex
