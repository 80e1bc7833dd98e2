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

// Event handlers of trackView. The window gives trackView the keyboard focus on every mouse move
// before calling trackView_MouseMove.
void trackView_MouseDown(ViewContext& ctx, bool left_button, double x, double y);
void trackView_MouseMove(ViewContext& ctx, double x, double y);
void trackView_MouseUp(ViewContext& ctx, double x, double y);
void trackView_KeyPress(ViewContext& ctx, char key);

} // namespace tarvex
