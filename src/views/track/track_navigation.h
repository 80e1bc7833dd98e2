#pragma once
// Moving the map: a dragged box zooms into a square around it, a click picks the nearest point of
// the reference lap (car slot 1's fastest lap) and puts the graph cursor there, "-" zooms out, and
// "[" and "]" step the cursor as on the graph. Mouse positions are in world units. Without race data
// the map can be neither dragged nor clicked.

#include "views/graph/view_context.h"

namespace tarvex {

// A box whose half-size exceeds this share of the visible width zooms; a smaller one is a click.
inline constexpr double map_zoom_share = 0.05;
// Smallest half-size of a zoom box in world units.
inline constexpr double map_min_zoom_half = 15;
// Half-size of the window after a click, before the cursor centring moves it.
inline constexpr double map_click_half = 100;
// Seconds before the lap's start and after its end that still count for a click.
inline constexpr double map_click_margin = 0.5;

// The nearest sample of car slot 1's fastest lap (within half a second of its ends) to (x, y):
// t_best is its time and s_best its distance since the lap's start. With no sample nearer than
// a squared distance of 9999999, t_best is 99999 and s_best 0.
struct NearestLapPoint {
    double t_best = 99999;
    double s_best = 0;
};
NearestLapPoint nearest_reference_point(const RaceData& race, double x, double y);

// The mouse wheel and the zoom keys, ways in besides the design's own controls. The map stays square
// (both spans change by the same factor) with y growing upwards; its width stays within
// map_min_wheel_width (the smallest window a drag zooms to) and map_max_wheel_width.
inline constexpr double map_min_wheel_width = 2 * map_min_zoom_half;
inline constexpr double map_max_wheel_width = 40000;
// Zooms about (x, y), by 3/4 per notch in (notches > 0: the wheel turned away from the user) and 4/3
// per notch out; the point under the pointer stays put. Then redraws. Nothing during a drag.
void track_wheel_zoom(ViewContext& ctx, int notches, double x, double y);
// "+" / "=": halves both spans about the window's centre; then redraws.
void track_zoom_in(ViewContext& ctx);

// Event handlers of trackView. The window gives trackView the keyboard focus on every mouse move
// before calling trackView_MouseMove.
void trackView_MouseDown(ViewContext& ctx, bool left_button, double x, double y);
void trackView_MouseMove(ViewContext& ctx, double x, double y);
void trackView_MouseUp(ViewContext& ctx, double x, double y);
// Keys: "-" zooms out, "+" / "=" in, "0" fits the circuit (map_fit.h), "[" and "]" step the cursor.
void trackView_KeyPress(ViewContext& ctx, char key);

} // namespace tarvex
