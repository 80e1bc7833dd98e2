#pragma once
// A polyline drawn as dashes through any drawing surface: the pattern is measured in pixels at the
// surface's current scale and runs on across the points, so a line of many short segments (an AI
// line's waypoints lie a few pixels apart) still shows gaps.

#include "platform/drawing_surface.h"

#include <cstddef>

namespace tarvex {

struct DashPattern {
    double dash_pixels = 6;
    double gap_pixels = 4;
};

// Draws the line through (xs[i], zs[i]) for i in first..last in the pen the caller has set.
void draw_dashed_polyline(DrawingSurface& surface, const double* xs, const double* zs, std::size_t first,
                          std::size_t last, DashPattern pattern = {});

} // namespace tarvex
