#pragma once
// The cars of the race playback on the track map: at the race time every car with a valid sample
// is a filled dot in its car colour with its race number beside it, drawn over the finished map.
// Cars in the pits (pit-flagged positions) or without a sample at that time are not drawn.

#include "platform/drawing_surface.h"
#include "views/playback/race_progress.h"

#include <string>

namespace tarvex {

// Colour of a car without a selected lap.
inline constexpr Rgb playback_grey = rgb(150, 150, 150);
// Radius of a car's dot, in pixels.
inline constexpr double playback_dot_pixels = 4;
// The race numbers beside the dots.
inline const Font playback_number_font{"Arial", 8, true, false};

// The colour of the car's first selected lap (lap_colour > 0), else grey.
Rgb playback_car_colour(const RaceData& race, int car);

// The race number from the car's name ("driver - #7 team" gives "7"), else the slot number.
std::string playback_race_number(const RaceData& race, int car);

// Draws every running car at the time over whatever the map shows, and leaves the surface's pen,
// fill and font as they were.
void draw_playback_cars(DrawingSurface& map, const RaceData& race, const RaceProgress& progress, double time);

// Moves the map window so that (x, z) is in its middle, keeping its size.
void centre_map_on(DrawingSurface& map, double x, double z);

} // namespace tarvex
